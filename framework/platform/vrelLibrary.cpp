/*
 * Loads one shared library with dlopen and records the address ranges of its loaded segments,
 * found by walking the process's loaded objects with dl_iterate_phdr, so Contains can tell whether
 * an address belongs to it. Unload and the destructor give the handle back with dlclose, unless
 * the load is pinned.
 */
#include "vrelLibrary.h"

#include <QFile>
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {
QString lastError()
{
    const char *text = dlerror();
    // dlerror gives null when no error has occurred since its last call; the text is then empty.
    return text ? QString::fromLocal8Bit(text) : QString();
}

// What dl_iterate_phdr looks for: the object of one link map, and the
// segments it finds for it.
struct TSegmentSearch {
    const link_map *Map;
    std::vector<std::pair<quintptr, quintptr>> *Segments;
};

int collectSegments(dl_phdr_info *info, size_t, void *data)
{
    auto *search = static_cast<TSegmentSearch *>(data);
    // An object matches when both its load base and its name equal the link map's; returning 1
    // ends the walk after it.
    if (info->dlpi_addr != search->Map->l_addr || !info->dlpi_name || !search->Map->l_name
        || std::strcmp(info->dlpi_name, search->Map->l_name) != 0)
        return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const quintptr begin = info->dlpi_addr + header.p_vaddr;
        // p_memsz includes zero-filled data beyond the file's bytes, so the range covers all of
        // the segment's memory.
        search->Segments->emplace_back(begin, begin + header.p_memsz);
    }
    return 1;
}
} // namespace

TVrelLibrary::~TVrelLibrary()
{
    Unload();
}

bool TVrelLibrary::Load()
{
    if (FHandle)
        return true;
    FHandle = dlopen(QFile::encodeName(FFileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        FErrorString = lastError();
        return false;
    }
    readSegments();
    return true;
}

void TVrelLibrary::readSegments()
{
    FSegments.clear();
    link_map *map = nullptr;
    // When dlinfo fails the list stays empty and Contains answers false for every address.
    if (dlinfo(FHandle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return;
    TSegmentSearch search{map, &FSegments};
    dl_iterate_phdr(collectSegments, &search);
}

bool TVrelLibrary::Unload()
{
    if (!FHandle)
        return false;
    void *handle = FHandle;
    // The handle is forgotten before dlclose, so the object counts as unloaded even when dlclose
    // fails.
    FHandle = nullptr;
    FSegments.clear();
    if (FPinned)
        return true;
    if (dlclose(handle) != 0) {
        FErrorString = lastError();
        return false;
    }
    return true;
}

void *TVrelLibrary::Resolve(const char *symbol) const
{
    return FHandle ? dlsym(FHandle, symbol) : nullptr;
}

bool TVrelLibrary::Contains(const void *address) const
{
    const auto at = reinterpret_cast<quintptr>(address);
    for (const auto &[begin, end] : FSegments)
        if (at >= begin && at < end)
            return true;
    return false;
}

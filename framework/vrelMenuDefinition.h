// A menu definition as programs use it: the entries read from a menu file
// with the lookup tables by code, caption and parameter and the
// frame-to-module table. Nothing here needs QtGui or QtWidgets: tools and
// servers that answer from a definition link libvrelcore alone. The menu
// manager (vrelMenu.h) is such a definition that also builds menus from it.
#pragma once

#include "vrelGlobal.h"
#include "vrelMenuData.h"

#include <QString>
#include <memory>
#include <span>
#include <vector>

class VREL_EXPORT TMenuDefinition : public TMenuCollectionOwner {
public:
    TMenuDefinition() = default;
    ~TMenuDefinition() override;
    TMenuDefinition(const TMenuDefinition &) = delete;
    TMenuDefinition &operator=(const TMenuDefinition &) = delete;

    TMenuCollection &Items() { return FItems; }
    const TMenuCollection &Items() const { return FItems; }
    int Count() const { return int(FItems.Count()); }
    TModuleManager &Module() { return FModule; }

    // Empties the definition and reads the menu file AFileName into it, in
    // the form AForm (smText plain, smBinary compressed), registering each
    // entry. False when the file is not there; a read error is raised and
    // leaves the definition empty.
    bool Load(const QString &AFileName, TSaveMode AForm);
    // Makes the entries already read in ARead the definition: the definition
    // is emptied, ARead's entries move into Items (ARead is left empty) and
    // each is registered.
    void Take(TMenuCollection &ARead);
    // Adds the entries of a compressed menu file after the present ones and
    // registers them. A file that does not exist appends nothing; a read
    // error is raised and leaves Items unchanged.
    void Append(const QString &AFileName);
    // Empties Items, the three lookup tables and the module table.
    void Clear();
    // Takes the entries at these indexes out of Items, as Items().ExtractItems
    // does, and their keys out of the lookup tables, all at once: on many
    // entries faster than each entry's keys on their own.
    std::vector<std::unique_ptr<TXMLCollectionItem>> ExtractItems(const std::vector<qsizetype> &indexes);
    // Puts entries back into Items at these indexes, as Items().InsertItems
    // does, and registers each of them, the tables' locks taken once.
    void InsertItems(const std::vector<qsizetype> &indexes, std::vector<std::unique_ptr<TXMLCollectionItem>> items);

    // Enters an entry into the lookup tables and the module table. An empty
    // key (a caption of blanks only, an empty frame name) is passed over; the
    // entry's other keys are still entered. The first entry with a key keeps it.
    // While Load reads a file its entries are entered as they are read, and
    // this does nothing for them.
    void RegisterItem(TMenuCollectionItem &AItem) override;
    // Removes the keys that refer to an entry leaving Items.
    void UnregisterItem(TMenuCollectionItem &AItem) override;
    void ItemRead(TMenuCollectionItem &AItem) override;
    void ReadEnded() noexcept override;

    // Lookups; an empty key raises a range error. Another thread may look up
    // while a definition is read: it finds all of the entries or none.
    TMenuCollectionItem *FindByCaption(const QString &ACaption) const;
    TMenuCollectionItem *FindByCode(const QString &ACode) const;
    // The argument is upper-cased (ASCII letters) first.
    TMenuCollectionItem *FindByParam(const QString &AParam) const;
    QString FindCaption(const QString &ACode) const;
    // The Caption (not the Group) of the entry with this code.
    QString FindGroup(const QString &ACode) const;
    int FindIndex(const QString &ACode) const;
    // "List index out of bounds (%d)" outside Items.
    TMenuCollectionItem *FindByIndex(int AIndex) const;
    // The ModuleName of an rsMap entry whose Parameters is this frame, else
    // the module table's answer (upper case) or empty text.
    QString FindModule(const QString &AFrame) const;

private:
    class TRegistering;
    class TRegistrar;

    // Enters the entries' keys into the lookup tables and the module table,
    // as RegisterItem does for each.
    void enterKeys(std::span<TMenuCollectionItem *const> items);
    TMenuCollectionItem *lookup(const TVrelHashList &table, const QString &key) const;

    TMenuCollection FItems{this};
    TVrelHashList FListCode{20000};
    TVrelHashList FListParam{20000};
    TVrelHashList FListCaption{20000};
    TModuleManager FModule;
    // Set while entries leave Items whose keys are taken out all at once
    // (the tables emptied before, or the keys taken out after):
    // UnregisterItem passes them over.
    bool FKeysLeaveTogether = false;
    TRegistrar *FRegistrar = nullptr; // while Load reads a file
};

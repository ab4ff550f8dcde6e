#include "vrelMenuDefinition.h"

#include "vrelErrors.h"

namespace {
// The key an entry's caption is entered under.
QString captionKey(const TMenuCollectionItem &item)
{
    return TrimControl(item.Caption());
}

bool hasCodeKey(const TMenuCollectionItem &item)
{
    return !item.Command().isEmpty() && item.Command() != u"0000";
}

// Adds a key unless it is empty; a key already present keeps its first entry.
void enter(TVrelHashList &table, const QString &key, TMenuCollectionItem &item)
{
    if (!key.isEmpty())
        table.Add(key, QString(), &item);
}

// Removes a key only when it refers to `item`.
void leave(TVrelHashList &table, const QString &key, const TMenuCollectionItem &item)
{
    if (key.isEmpty())
        return;
    TVrelHashLock lock(table);
    const PHashData p = table.Search(key);
    if (p && p->Data == &item)
        table.Delete(key);
}
} // namespace

// Holds the locks of the three lookup tables while many entries are entered:
// another thread looks up before or after them, never half-way, and each key
// entered takes a lock already held, which costs no atomic operation. Always
// taken in this order.
class TMenuDefinition::TRegistering {
public:
    explicit TRegistering(const TMenuDefinition &definition)
        : FCode(definition.FListCode), FParam(definition.FListParam), FCaption(definition.FListCaption)
    {
    }

private:
    const TVrelHashLock FCode;
    const TVrelHashLock FParam;
    const TVrelHashLock FCaption;
};

TMenuDefinition::~TMenuDefinition()
{
    Clear();
}

bool TMenuDefinition::Load(const QString &AFileName, TSaveMode AForm)
{
    FItems.SetSaveMode(AForm);
    Clear();
    // Each entry registers itself through AfterParse once the file is read.
    const TRegistering registering(*this);
    return FItems.LoadFromFile(AFileName);
}

void TMenuDefinition::Take(TMenuCollection &ARead)
{
    FItems.SetSaveMode(smText);
    Clear();
    FItems.TakeItems(ARead);
    const TRegistering registering(*this);
    for (qsizetype i = 0; i < FItems.Count(); ++i)
        RegisterItem(*FItems.Items(i));
}

void TMenuDefinition::Append(const QString &AFileName)
{
    TMenuCollection appended; // no owner: its entries register nothing while read
    if (!appended.LoadFromFile(AFileName, true))
        return; // no such file: nothing to append
    const TRegistering registering(*this);
    for (qsizetype i = 0; i < appended.Count(); ++i) {
        TMenuCollectionItem *item = FItems.Add();
        item->Assign(*appended.Items(i));
        item->AfterParse();
    }
}

void TMenuDefinition::Clear()
{
    // The tables are emptied first, so the entries leaving Items have no keys
    // to take with them.
    FListCode.Clear();
    FListParam.Clear();
    FListCaption.Clear();
    FModule.Clear();
    FEmptying = true;
    FItems.Clear();
    FEmptying = false;
}

void TMenuDefinition::RegisterItem(TMenuCollectionItem &AItem)
{
    enter(FListCaption, captionKey(AItem), AItem);
    if (hasCodeKey(AItem))
        enter(FListCode, AItem.Command(), AItem);
    enter(FListParam, AItem.Parameters(), AItem);
    if (!AItem.Parameters().isEmpty() && !AItem.ModuleName().isEmpty())
        FModule.Add(AItem.ModuleName() + u'=' + AItem.Parameters());
}

void TMenuDefinition::UnregisterItem(TMenuCollectionItem &AItem)
{
    if (FEmptying)
        return;
    leave(FListCaption, captionKey(AItem), AItem);
    if (hasCodeKey(AItem))
        leave(FListCode, AItem.Command(), AItem);
    leave(FListParam, AItem.Parameters(), AItem);
    // The module table holds names only, no reference to the entry.
}

TMenuCollectionItem *TMenuDefinition::lookup(const TVrelHashList &table, const QString &key) const
{
    TVrelHashLock lock(table);
    const PHashData p = table.Search(key);
    return p ? static_cast<TMenuCollectionItem *>(p->Data) : nullptr;
}

TMenuCollectionItem *TMenuDefinition::FindByCaption(const QString &ACaption) const
{
    return lookup(FListCaption, ACaption);
}

TMenuCollectionItem *TMenuDefinition::FindByCode(const QString &ACode) const
{
    return lookup(FListCode, ACode);
}

TMenuCollectionItem *TMenuDefinition::FindByParam(const QString &AParam) const
{
    return lookup(FListParam, UpperCaseAscii(AParam));
}

QString TMenuDefinition::FindCaption(const QString &ACode) const
{
    const TMenuCollectionItem *item = FindByCode(ACode);
    return item ? item->Caption() : QString();
}

QString TMenuDefinition::FindGroup(const QString &ACode) const
{
    return FindCaption(ACode);
}

int TMenuDefinition::FindIndex(const QString &ACode) const
{
    const TMenuCollectionItem *item = FindByCode(ACode);
    return item ? int(item->Index()) : -1;
}

TMenuCollectionItem *TMenuDefinition::FindByIndex(int AIndex) const
{
    return FItems.Items(AIndex);
}

QString TMenuDefinition::FindModule(const QString &AFrame) const
{
    const TMenuCollectionItem *item = FindByParam(AFrame);
    if (item && item->RunStyle() == rsMap)
        return item->ModuleName();
    return FModule.Find(AFrame);
}

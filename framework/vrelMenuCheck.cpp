#include "vrelMenuCheck.h"

#include "vrelCodePage.h"
#include "vrelMenu.h"
#include "vrelMiniXML.h"
#include "vrelModule.h"
#include "vrelShortCut.h"
#include "vrelZLib.h"

#include <QBuffer>
#include <QFile>

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace {

constexpr qint64 kGroupBits = 0xFFFF;

// An entry as the texts name it: its caption in quotation marks.
QString named(const TMenuCollectionItem &item)
{
    const QString caption = TrimControl(item.Caption());
    return caption.isEmpty() ? QStringLiteral("(제목 없음)") : u'"' + caption + u'"';
}

QString groupName(const TMenuCheckOptions &options, int bit)
{
    const QString name = options.GroupNames.value(bit);
    return name.isEmpty() ? QStringLiteral("Level %1").arg(bit + 1) : name;
}

// The groups of a mask by name, in bit order.
QString groupNames(const TMenuCheckOptions &options, qint64 mask)
{
    QString names;
    for (int bit = 0; bit < 16; ++bit) {
        if (!(mask & (qint64(1) << bit)))
            continue;
        if (!names.isEmpty())
            names += QStringLiteral(", ");
        names += groupName(options, bit);
    }
    return names;
}

bool isSeparator(const TMenuCollectionItem &item)
{
    return item.Caption() == u"-";
}

// The access key a caption gives: the character after a single "&" ("&&"
// is a plain "&"), folded to lower case; a null character when there is none.
QChar accessKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return QChar();
}

// The entry that first claimed `key`: `entry` when none did before, which
// then claims it.
template <class Key>
qsizetype firstClaim(QHash<Key, qsizetype> &claims, const Key &key, qsizetype entry)
{
    const auto it = claims.constFind(key);
    if (it != claims.constEnd())
        return it.value();
    claims.insert(key, entry);
    return entry;
}

// Whether a text can change on its way through a file: the file is one line
// per entry with each value between its tags, in code page 949, so a line
// break, a "<" or a character the code page lacks may not come back.
bool textMayChange(const QString &text)
{
    for (QChar c : text)
        if (c == u'<' || c == u'\r' || c == u'\n')
            return true;
    return !readsBackFromCodePage(text);
}

// Whether any text of an entry may change through a file. The other values
// are numbers, flags and names whose text forms always read back.
bool mayChangeBySave(const TMenuCollectionItem &e)
{
    for (const QString *text : {&e.Caption(), &e.Command(), &e.Group(), &e.Hint(), &e.HotKey(), &e.ModuleName(),
                                &e.Parameters(), &e.Path(), &e.ShortCaption(), &e.Top()})
        if (textMayChange(*text))
            return true;
    return false;
}

// Names of the properties of `entry` that read back differently in `back`.
QStringList differingProperties(const TMenuCollectionItem &entry, const TMenuCollectionItem &back)
{
    QStringList changed;
    for (const TPropInfo &prop : TMenuCollectionItem::PropertyList().Items())
        if (PropertyToText(entry, prop) != PropertyToText(back, prop))
            changed += QString::fromLatin1(prop.Name);
    return changed;
}

// The properties of `entry` that would read back differently after a save,
// found by writing it as a one-entry definition and reading it back.
QStringList changedBySave(const TMenuCollectionItem &entry)
{
    TMenuCollection written;
    written.Add()->Assign(entry);
    TMenuCollection readBack;
    readBack.SetXML(written.XML());
    if (readBack.Count() != 1)
        return {QStringLiteral("Caption")};
    return differingProperties(entry, *readBack.Items(0));
}

// Values that would not read back the same after a save, and values outside
// the ranges the runtime accepts. Only an entry with a text that may change
// is written and read back, to tell exactly what changes.
void checkValues(const std::vector<const TMenuCollectionItem *> &entries, std::vector<TMenuFinding> &findings)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const TMenuCollectionItem &entry = *entries[i];
        const QStringList changed = mayChangeBySave(entry) ? changedBySave(entry) : QStringList();
        if (!changed.isEmpty())
            findings.push_back({TMenuFindingKind::ChangedBySave, qsizetype(i), -1,
                                QStringLiteral("%1 값이 저장한 뒤 같게 읽히지 않습니다 "
                                               "(줄바꿈, 태그 또는 코드 페이지 949에 없는 문자가 든 값)")
                                    .arg(changed.join(QStringLiteral(", ")))});
        if (entry.Permission() < 0 || entry.Permission() > 65535)
            findings.push_back({TMenuFindingKind::PermissionRange, qsizetype(i), -1,
                                QStringLiteral("권한(Permission) %1이(가) 0..65535 밖에 있습니다")
                                    .arg(entry.Permission())});
        if (entry.GroupIndex() < 0 || entry.GroupIndex() > 255)
            findings.push_back({TMenuFindingKind::GroupIndexRange, qsizetype(i), -1,
                                QStringLiteral("GroupIndex %1이(가) 0..255 밖에 있습니다").arg(entry.GroupIndex())});
    }
}

class TTreeChecker {
public:
    TTreeChecker(const std::vector<TMenuCheckEntry> &entries, const TMenuCheckOptions &options,
                 std::vector<TMenuFinding> &findings)
        : FEntries(entries), FOptions(options), FFindings(findings),
          FReach(entries.size(), 0), FHasChildren(entries.size(), false)
    {
        for (const TMenuCheckEntry &e : entries)
            if (e.Parent >= 0)
                FHasChildren[size_t(e.Parent)] = true;
        if (!options.ModuleDir.isEmpty())
            for (const QString &name : QDir(options.ModuleDir).entryList(QDir::Files))
                FModuleFiles.insert(name);
    }

    void run()
    {
        for (size_t i = 0; i < FEntries.size(); ++i) {
            reach(qsizetype(i));
            duplicateCode(qsizetype(i));
            moduleOfCode(qsizetype(i));
            accessKeyOf(qsizetype(i));
            hotKeyOf(qsizetype(i));
        }
    }

private:
    const TMenuCollectionItem &item(qsizetype i) const { return *FEntries[size_t(i)].Item; }
    qsizetype parent(qsizetype i) const { return FEntries[size_t(i)].Parent; }

    void add(TMenuFindingKind kind, qsizetype entry, qsizetype other, const QString &text)
    {
        FFindings.push_back({kind, entry, other, text});
    }

    // The groups that can reach an entry: its own mask and every ancestor's.
    // An entry is reported where the reach ends, not again below it.
    void reach(qsizetype i)
    {
        const qint64 own = qint64(item(i).Permission()) & kGroupBits;
        const qsizetype p = parent(i);
        const qint64 above = p < 0 ? kGroupBits : FReach[size_t(p)];
        FReach[size_t(i)] = own & above;
        if (FReach[size_t(i)] != 0 || above == 0)
            return;
        if (own == 0)
            add(TMenuFindingKind::Unreachable, i, -1,
                item(i).Permission() == 0
                    ? QStringLiteral("권한이 0이어서 어느 사용자 그룹도 이 메뉴를 볼 수 없습니다")
                    : QStringLiteral("권한 %1에 사용자 그룹(비트 0..15)이 하나도 없어 어느 그룹도 이 메뉴를 볼 수 없습니다")
                          .arg(item(i).Permission()));
        else
            add(TMenuFindingKind::Unreachable, i, p,
                QStringLiteral("허용한 그룹(%1)이 상위 메뉴 %2까지 볼 수 있는 그룹(%3)과 겹치지 않아 "
                               "어느 그룹도 이 메뉴에 닿을 수 없습니다")
                    .arg(groupNames(FOptions, own), named(item(p)), groupNames(FOptions, above)));
    }

    // Lookups by code return the first entry with the code, as the menu
    // manager's code table keeps the first one entered. Every later entry
    // with the code gets the same text, made once and shared: a big
    // definition can repeat each code many times. The table keeps a copy of
    // each code of its own, so that its codes lie together and a lookup does
    // not reach into the memory of an entry met long before.
    void duplicateCode(qsizetype i)
    {
        const QString &code = item(i).Command();
        if (code.isEmpty() || code == u"0000")
            return;
        auto claim = FCodeClaims.find(code);
        if (claim == FCodeClaims.end()) {
            FCodeClaims.insert(QString(code.constData(), code.size()), {i, QString()});
            return;
        }
        const qsizetype first = claim->First;
        if (claim->LaterText.isNull())
            claim->LaterText = QStringLiteral("화면 코드 %1을(를) 앞의 %2도 씁니다: 코드로 찾으면 언제나 %2이(가) 나옵니다")
                                   .arg(code, named(item(first)));
        add(TMenuFindingKind::DuplicateCode, i, first, claim->LaterText);
    }

    bool opensModule(qsizetype i) const
    {
        const TMenuCollectionItem &e = item(i);
        return e.RunStyle() == rsDLL && !e.Command().isEmpty() && !isSeparator(e) && !FHasChildren[size_t(i)];
    }

    void moduleOfCode(qsizetype i)
    {
        if (!opensModule(i))
            return;
        const QString fileName = FOptions.ModulePrefix + item(i).Command() + ModuleExtension();
        if (!IsPlainModuleFileName(fileName))
            add(TMenuFindingKind::RefusedCode, i, -1,
                QStringLiteral("화면 코드 \"%1\"은(는) 로더가 거부합니다: 모듈 파일 이름 \"%2\"에 경로 구분자, "
                               "\"..\" 또는 파일 이름에 쓸 수 없는 문자가 있습니다")
                    .arg(item(i).Command(), fileName));
        else if (!FOptions.ModuleDir.isEmpty() && !FModuleFiles.contains(fileName))
            add(TMenuFindingKind::MissingModule, i, -1,
                QStringLiteral("모듈 파일 %1이(가) 모듈 폴더 %2에 없습니다")
                    .arg(fileName, QDir::toNativeSeparators(FOptions.ModuleDir)));
    }

    void accessKeyOf(qsizetype i)
    {
        if (item(i).Hidden())
            return;
        const QChar key = accessKey(item(i).Caption());
        if (key.isNull())
            return;
        const qsizetype first = firstClaim(FFirstByAccessKey, std::pair(parent(i), key.unicode()), i);
        if (first != i)
            add(TMenuFindingKind::AccessKeyTwice, i, first,
                QStringLiteral("접근 키 &%1을(를) 같은 메뉴의 %2도 씁니다").arg(key.toUpper(), named(item(first))));
    }

    // A hot key belongs to a command item (a shown leaf); two of them clash
    // for every group that can reach both. The entries an entry clashes with
    // are the first claimants of its key for its groups: at most sixteen, all
    // known once its groups are gone through, so its findings follow at once.
    void hotKeyOf(qsizetype i)
    {
        const TMenuCollectionItem &e = item(i);
        if (e.HotKey().isEmpty() || e.Hidden() || isSeparator(e) || FHasChildren[size_t(i)])
            return;
        const THotKey &key = hotKey(e.HotKey());
        if (key.Combined == 0)
            return;
        struct TClash {
            qsizetype First;
            qint64 Groups;
        };
        std::array<TClash, 16> clashes;
        size_t count = 0;
        for (int bit = 0; bit < 16; ++bit) {
            if (!(FReach[size_t(i)] & (qint64(1) << bit)))
                continue;
            const qsizetype first = firstClaim(FFirstByHotKey, (key.Combined << 4) | quint64(bit), i);
            if (first == i)
                continue;
            auto clash = std::find_if(clashes.begin(), clashes.begin() + count,
                                      [first](const TClash &c) { return c.First == first; });
            if (clash == clashes.begin() + count) {
                *clash = {first, 0};
                ++count;
            }
            clash->Groups |= qint64(1) << bit;
        }
        for (size_t c = 0; c < count; ++c)
            add(TMenuFindingKind::HotKeyTwice, i, clashes[c].First,
                hotKeyClashText(key, clashes[c].First, clashes[c].Groups));
    }

    // A hot key as its entries' text gives it: the first key of the sequence
    // (0 when the text names none) and that key's text. A definition has few
    // different hot keys, so each text is read once.
    struct THotKey {
        quint64 Combined;
        QString Text;
    };
    const THotKey &hotKey(const QString &text)
    {
        auto known = FHotKeys.find(text);
        if (known == FHotKeys.end()) {
            const QKeySequence key = TextToShortCut(text);
            known = FHotKeys.insert(text, {key.isEmpty() ? 0 : quint64(key[0].toCombined()), ShortCutToText(key)});
        }
        return *known;
    }

    // Clashes with the same first entry for the same groups read the same
    // (the first entry's key is theirs), and a big definition has many: each
    // text is made once.
    const QString &hotKeyClashText(const THotKey &key, qsizetype first, qint64 groups)
    {
        QString &text = FClashTexts[{first, groups}];
        if (text.isNull())
            text = QStringLiteral("단축키 %1을(를) %2도 씁니다: 두 메뉴를 다 보는 사용자 그룹 %3")
                       .arg(key.Text, named(item(first)), groupNames(FOptions, groups));
        return text;
    }

    const std::vector<TMenuCheckEntry> &FEntries;
    const TMenuCheckOptions &FOptions;
    std::vector<TMenuFinding> &FFindings;
    std::vector<qint64> FReach;
    std::vector<bool> FHasChildren;
    QSet<QString> FModuleFiles;
    struct TCodeClaim {
        qsizetype First;
        QString LaterText; // the finding of every later entry with the code, once there is one
    };
    QHash<QString, TCodeClaim> FCodeClaims;
    QHash<std::pair<qsizetype, char16_t>, qsizetype> FFirstByAccessKey;
    QHash<quint64, qsizetype> FFirstByHotKey;
    QHash<QString, THotKey> FHotKeys;
    // The text of a hot key clash by its first entry and the groups.
    QHash<std::pair<qsizetype, qint64>, QString> FClashTexts;
};

// Puts the findings in entry order, those of one entry in the order they were
// found. Each pass over the entries adds its findings in entry order, so the
// list is a few such runs, one per pass: merging each run into the ones
// before walks the list once per pass instead of sorting it.
void sortByEntry(std::vector<TMenuFinding> &findings)
{
    const auto byEntry = [](const TMenuFinding &a, const TMenuFinding &b) { return a.Entry < b.Entry; };
    auto sorted = std::is_sorted_until(findings.begin(), findings.end(), byEntry);
    while (sorted != findings.end()) {
        const auto run = std::is_sorted_until(sorted, findings.end(), byEntry);
        std::inplace_merge(findings.begin(), sorted, run, byEntry);
        sorted = run;
    }
}

} // namespace

QString CountPastEndText(const TMenuCollectionItem &entry)
{
    return QStringLiteral("%1의 하위 메뉴 수(Count %2)가 목록 끝을 넘습니다: 뒤따르는 메뉴가 모자랍니다")
        .arg(named(entry))
        .arg(entry.Count());
}

std::vector<TMenuFinding> CheckMenuTree(const std::vector<TMenuCheckEntry> &entries,
                                        const TMenuCheckOptions &options)
{
    std::vector<TMenuFinding> findings;
    std::vector<const TMenuCollectionItem *> items;
    items.reserve(entries.size());
    for (const TMenuCheckEntry &e : entries)
        items.push_back(e.Item);
    checkValues(items, findings);
    TTreeChecker(entries, options, findings).run();
    sortByEntry(findings);
    return findings;
}

std::vector<TMenuFinding> CheckMenuList(const TMenuCollection &items, const TMenuCheckOptions &options)
{
    const TMenuShape shape = ReadMenuShape(items);
    std::vector<TMenuFinding> findings;
    // Count values that do not fit the list. A Count that is too large makes
    // the tree reading fail; one that is too small lets the following entries
    // climb, which the Counts alone cannot tell from a definition with more
    // top-level entries. Writers store in Top the caption of the top-level
    // ancestor, so an entry read as top-level whose Top names another caption
    // points to it.
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const TMenuCollectionItem &entry = *items.Items(i);
        if (entry.Count() < 0)
            findings.push_back({TMenuFindingKind::CountNegative, i, -1,
                                QStringLiteral("하위 메뉴 수(Count %1)가 음수입니다").arg(entry.Count())});
        if (i == shape.AskingEntry)
            findings.push_back({TMenuFindingKind::CountTooLarge, i, -1,
                                CountPastEndText(entry) + QStringLiteral(" (%1)").arg(shape.Error)});
        if (i < shape.Placed() && shape.Parent[size_t(i)] < 0 && !entry.Top().isEmpty()
            && entry.Top() != entry.Caption())
            findings.push_back({TMenuFindingKind::TopOfAnother, i, -1,
                                QStringLiteral("최상위 메뉴로 읽혔지만 Top이 \"%1\"입니다: "
                                               "앞선 메뉴의 하위 메뉴 수(Count)가 모자랄 수 있습니다")
                                    .arg(entry.Top())});
    }
    // The values of every entry; the tree rules on the entries the reading placed.
    std::vector<const TMenuCollectionItem *> all;
    all.reserve(size_t(items.Count()));
    for (qsizetype i = 0; i < items.Count(); ++i)
        all.push_back(items.Items(i));
    checkValues(all, findings);
    std::vector<TMenuCheckEntry> placed;
    placed.reserve(size_t(shape.Placed()));
    for (qsizetype i = 0; i < shape.Placed(); ++i)
        placed.push_back({items.Items(i), shape.Parent[size_t(i)]});
    TTreeChecker(placed, options, findings).run();
    sortByEntry(findings);
    return findings;
}

std::vector<TMenuFinding> CheckMenuTextBytes(QByteArrayView text)
{
    std::vector<TMenuFinding> findings;
    if (text.startsWith("\xEF\xBB\xBF") || text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
        return findings;
    // The first two lines are the declaration and the list's opening tag.
    const std::vector<QByteArrayView> lines = SplitLines(text);
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        qsizetype invalid = 0;
        fromCodePage(lines[i], &invalid);
        if (invalid > 0)
            findings.push_back({TMenuFindingKind::InvalidBytes, qsizetype(i) - 2, -1,
                                QStringLiteral("코드 페이지 949 글자가 아닌 바이트 %1개가 \"?\"로 읽힙니다")
                                    .arg(invalid)});
    }
    return findings;
}

std::vector<TMenuFinding> CheckMenuFileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    if (MenuFileForm(fileName) == TMenuFileForm::Plain)
        return CheckMenuTextBytes(file.readAll());
    QByteArray text;
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    DecompressStream(file, out);
    return CheckMenuTextBytes(text);
}

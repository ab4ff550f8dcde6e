/*
 * Turns the 16-bit permission masks of menu entries into a CSV table, and turns an edited table
 * back into a plan of mask changes. Writing builds a header from the fixed columns and the named
 * groups, adds one row per entry, puts the byte-order mark in front and encodes the text as UTF-8.
 * Reading runs in stages that feed one another: decodeTable gives text or a line-numbered encoding
 * error, splitRecords cuts RFC 4180 records, readHeader maps group columns to bits, readRow checks
 * each row, and TMenuEntryFinder resolves the row's entry. Every finding goes into the plan, and
 * any error empties Changes, so passing plan.Changes to ApplyMaskChanges changes nothing for a
 * faulty table.
 */
#include "vrelPermissionCsv.h"

#include "vrelCodePage.h"
#include "vrelMenuData.h"
#include "vrelMenuOutline.h"
#include "vrelUserGroups.h"

#include <QHash>
#include <QStringDecoder>

namespace {

// Put in front of every written table; when reading, it is removed if present and tolerated if
// absent.
constexpr QByteArrayView kUtf8Bom = "\xEF\xBB\xBF";

// The groups that have a column, as bit numbers in group order, each with its
// name (trimmed).
struct TNamedGroup {
    // Position of the group's bit in the mask, below kPermissionGroupCount.
    int Bit;
    QString Name;
};

// Bits whose name is blank are skipped, so bits can have gaps: names {"A", "", "B"} give bits 0
// and 2. Duplicate names are kept, each with its own bit.
std::vector<TNamedGroup> namedGroups(const QStringList &groupNames)
{
    std::vector<TNamedGroup> groups;
    for (int bit = 0; bit < kPermissionGroupCount && bit < groupNames.size(); ++bit) {
        const QString name = groupNames[bit].trimmed();
        if (!name.isEmpty())
            groups.push_back({bit, name});
    }
    return groups;
}

// The full column list as one string for error messages, e.g. path, code, A, B, mask, joined by ",
// ".
QString expectedColumns(const std::vector<TNamedGroup> &groups)
{
    QStringList names{kCsvPathColumn.toString(), kCsvCodeColumn.toString()};
    for (const TNamedGroup &group : groups)
        names += group.Name;
    names += kCsvMaskColumn.toString();
    return names.join(QStringLiteral(", "));
}

// ---- writing

void appendField(QString &row, const QString &field)
{
    // A comma goes before a field only when the row already holds text.
    if (!row.isEmpty())
        row += u',';
    // Only a field with a comma, a quote, CR or LF is quoted, and its quotes are doubled: a"b is
    // written as "a""b".
    const bool quoted = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r');
    if (!quoted) {
        row += field;
        return;
    }
    row += u'"';
    row += QString(field).replace(u'"', QStringLiteral("\"\""));
    row += u'"';
}

// ---- reading: text, records, header, rows

// Length of the line break at `at` (CR LF, CR or LF), 0 when there is none.
template <class Text>
qsizetype breakAt(const Text &text, qsizetype at)
{
    // Works on both bytes and decoded text. CR LF at `at` gives 2, and a CR that is the last
    // character gives 1.
    if (at >= text.size())
        return 0;
    if (text[at] == '\n')
        return 1;
    if (text[at] == '\r')
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return 0;
}

bool isUtf8(QByteArrayView bytes)
{
    // Stateless: each call starts fresh, and a sequence cut off at the end of the slice counts as
    // an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// What is wrong with a line that is not UTF-8, for the user who saved it.
QString notUtf8(QByteArrayView line)
{
    const QString asCodePage = fromCodePage(line);
    // The line is called code page 949 only when it decodes with no replacement character and
    // re-encodes to exactly the same bytes; otherwise the generic message is given.
    if (!asCodePage.contains(QChar::ReplacementCharacter) && toCodePage(asCodePage) == line) {
        // Quotes at most 40 characters, with "..." after a longer line.
        const QString shown = asCodePage.size() > 40 ? asCodePage.left(40) + QStringLiteral("...") : asCodePage;
        return QStringLiteral("the text is in code page 949, not UTF-8 (\"%1\"); save the table as CSV UTF-8")
            .arg(shown);
    }
    return QStringLiteral("the text is not UTF-8; save the table as CSV UTF-8");
}

// The table's text without its byte-order mark, or an error naming the first
// line that is not UTF-8.
bool decodeTable(QByteArrayView bytes, QString &text, std::vector<TCsvFinding> &errors)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        errors.push_back({1, QStringLiteral("the text is UTF-16, not UTF-8; save the table as CSV UTF-8")});
        return false;
    }
    if (bytes.startsWith(kUtf8Bom))
        bytes = bytes.sliced(kUtf8Bom.size());
    // The whole table is decoded first; the line-by-line pass below runs only on failure, to name
    // the line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    if (!decoder.hasError())
        return true;
    qsizetype line = 1;
    // `<=` lets an empty last line be checked as well. `start` moves past the break, and by at
    // least one byte at the end, so the loop ends. CR LF counts as one line, as in splitRecords.
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = start;
        while (end < bytes.size() && !breakAt(bytes, end))
            ++end;
        if (!isUtf8(bytes.sliced(start, end - start))) {
            errors.push_back({line, notUtf8(bytes.sliced(start, end - start))});
            return false;
        }
        start = end + std::max<qsizetype>(breakAt(bytes, end), 1);
        ++line;
    }
    errors.push_back({line, notUtf8(bytes)}); // a sequence cut off at the very end
    return false;
}

// Line is where the record starts; a quoted field that spans breaks pushes the next record's Line
// further down.
struct TCsvRecord {
    qsizetype Line;
    QStringList Fields;

    bool IsBlank() const
    {
        // A row such as " , ," counts as blank.
        return std::all_of(Fields.cbegin(), Fields.cend(), [](const QString &f) { return f.trimmed().isEmpty(); });
    }
};

// Splits the text into records and fields by RFC 4180; a quoted field may hold
// commas, doubled quotes and line breaks. False with an error on a quote that
// is not closed or text after a closing quote; `records` then holds the
// records before the broken one.
bool splitRecords(QStringView text, std::vector<TCsvRecord> &records, std::vector<TCsvFinding> &errors)
{
    // `line` also counts the breaks inside quoted fields, so each record's Line stays a file line.
    // Empty text gives no records, and a final break adds no empty record because the loop stops
    // at `n`.
    const qsizetype n = text.size();
    qsizetype line = 1;
    qsizetype i = 0;
    while (i < n) {
        TCsvRecord record{line, {}};
        for (;;) {
            QString field;
            // A field is quoted only when the quote is its first character; a quote further into
            // an unquoted field is kept as text.
            if (i < n && text[i] == u'"') {
                // An unclosed quote is reported on the line where it opened, not the line where
                // the text ends.
                const qsizetype opened = line;
                for (++i;; ) {
                    if (i >= n) {
                        errors.push_back({opened, QStringLiteral("a quoted field is not closed")});
                        return false;
                    }
                    if (text[i] == u'"') {
                        // A doubled quote inside quotes gives one quote: "a""b" reads as a"b.
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Breaks inside quotes are kept as written (CR LF stays two characters) and
                    // still advance the line count.
                    if (const qsizetype b = breakAt(text, i)) {
                        field += text.sliced(i, b);
                        i += b;
                        ++line;
                        continue;
                    }
                    field += text[i++];
                }
                // After the closing quote only a comma, a break or the end of the text may follow;
                // "a" x fails here.
                if (i < n && text[i] != u',' && !breakAt(text, i)) {
                    errors.push_back({line, QStringLiteral("text follows the closing quote of a field")});
                    return false;
                }
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != u',' && !breakAt(text, i))
                    ++i;
                // Taken untrimmed; callers trim where they compare.
                field = text.sliced(start, i - start).toString();
            }
            record.Fields.append(field);
            // A comma continues the record, so "a," ends with an empty second field.
            if (i < n && text[i] == u',') {
                ++i;
                continue;
            }
            break;
        }
        // At the end of the text without a break, b is 0 and the record is still kept.
        if (const qsizetype b = breakAt(text, i)) {
            i += b;
            ++line;
        }
        records.push_back(std::move(record));
    }
    return true;
}

// The header: which group each column between the fixed ones stands for.
struct TColumns {
    // The number of header fields, which every row must match exactly.
    qsizetype Count = 0;
    std::vector<int> GroupBits; // per group column, in column order
    quint16 Covered = 0;        // the bits that have a column
};

bool readHeader(const TCsvRecord &header, const std::vector<TNamedGroup> &groups, TColumns &columns,
                std::vector<TCsvFinding> &errors)
{
    const QStringList &f = header.Fields;
    // At least three fields are needed: the path first, the code second and the mask last, with
    // zero or more group columns between them.
    if (f.size() < 3 || f.first().trimmed() != kCsvPathColumn || f[1].trimmed() != kCsvCodeColumn
        || f.last().trimmed() != kCsvMaskColumn) {
        errors.push_back({header.Line, QStringLiteral("the columns are \"%1\"; expected %2")
                                           .arg(f.join(QStringLiteral(", ")), expectedColumns(groups))});
        return false;
    }
    // A name given to several groups stands for them in their order.
    QHash<QString, std::vector<int>> byName;
    // Filled in reverse so that back() of each list is the lowest bit. For A at bits 1 and 4 the
    // list is [4, 1], so the first A column takes bit 1 and the second takes bit 4.
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        byName[it->Name].push_back(it->Bit);
    columns.Count = f.size();
    for (qsizetype c = 2; c + 1 < f.size(); ++c) {
        const QString name = f[c].trimmed();
        // operator[] adds an empty list for an unknown name, so an empty list means either an
        // unknown name or a name whose groups already have columns.
        std::vector<int> &bits = byName[name];
        if (bits.empty()) {
            // If the name belongs to some group, every group of that name is already taken, so the
            // column is a repeat.
            const bool named = std::any_of(groups.cbegin(), groups.cend(), [&](const TNamedGroup &g) { return g.Name == name; });
            errors.push_back({header.Line, named ? QStringLiteral("the column \"%1\" appears twice").arg(name)
                                                 : QStringLiteral("\"%1\" is not a user group of the settings; "
                                                                  "expected %2")
                                                       .arg(name, expectedColumns(groups))});
            return false;
        }
        columns.GroupBits.push_back(bits.back());
        columns.Covered |= quint16(1u << bits.back());
        bits.pop_back();
    }
    return true;
}

// What one row says about a mask.
struct TRowMask {
    bool Given = false; // the mask cell holds a number
    qint32 Mask = 0;
    quint16 Ticks = 0;  // the bits whose column says 1
};

bool readRow(const TCsvRecord &row, const TColumns &columns, const QStringList &header, TRowMask &mask,
             std::vector<TCsvFinding> &errors)
{
    // Blank rows were removed before this point, so any row that remains must have the header's
    // width.
    if (row.Fields.size() != columns.Count) {
        errors.push_back({row.Line, QStringLiteral("the row has %1 fields; the header has %2")
                                        .arg(row.Fields.size())
                                        .arg(columns.Count)});
        return false;
    }
    // After trimming, each group cell must be exactly "0" or "1"; an empty group cell is an error.
    for (size_t g = 0; g < columns.GroupBits.size(); ++g) {
        const QString cell = row.Fields[qsizetype(g) + 2].trimmed();
        if (cell == u"1") {
            mask.Ticks |= quint16(1u << columns.GroupBits[g]);
        } else if (cell != u"0") {
            errors.push_back({row.Line, QStringLiteral("the column \"%1\" holds \"%2\"; expected 0 or 1")
                                            .arg(header[qsizetype(g) + 2].trimmed(), cell)});
            return false;
        }
    }
    const QString cell = row.Fields.last().trimmed();
    // With an empty mask cell, Given stays false and the caller builds the mask from Ticks.
    if (cell.isEmpty())
        return true;
    bool number = false;
    // Base 10 only: "0x10" and "1.5" are refused.
    const qlonglong value = cell.toLongLong(&number);
    if (!number) {
        errors.push_back({row.Line, QStringLiteral("the mask \"%1\" is not a whole number").arg(cell)});
        return false;
    }
    if (value < 0 || value > 0xFFFF) {
        errors.push_back({row.Line, QStringLiteral("the mask %1 is outside 0..65535").arg(value)});
        return false;
    }
    mask.Given = true;
    mask.Mask = qint32(value);
    // Bits that have a column must agree between the mask and the ticks; bits without a column
    // come from the mask alone. A mask of 5 with bit 1's column at 1 fails.
    for (size_t g = 0; g < columns.GroupBits.size(); ++g) {
        const quint16 bit = quint16(1u << columns.GroupBits[g]);
        if ((mask.Mask & bit) != (mask.Ticks & bit)) {
            errors.push_back({row.Line, QStringLiteral("the column \"%1\" says %2 but the mask %3 says %4; "
                                                       "correct one of them, or leave the mask empty to take it "
                                                       "from the group columns")
                                            .arg(header[qsizetype(g) + 2].trimmed())
                                            .arg((mask.Ticks & bit) ? 1 : 0)
                                            .arg(mask.Mask)
                                            .arg((mask.Mask & bit) ? 1 : 0)});
            return false;
        }
    }
    return true;
}

// `found` is one of the finder's negative results; the wording depends on which one and on whether
// the row gave a code.
QString unmatched(qsizetype found, const QString &code, const QString &path)
{
    if (found == TMenuEntryFinder::kDisagree)
        return QStringLiteral("the TR code \"%1\" and the path \"%2\" name two different entries; the row is left out")
            .arg(code, path);
    if (found == TMenuEntryFinder::kSeveral)
        return QStringLiteral("several entries have the path \"%1\"%2; the row is left out")
            .arg(path, code.isEmpty() ? QString() : QStringLiteral(" and no single entry the TR code \"%1\"").arg(code));
    if (code.isEmpty())
        return QStringLiteral("no entry has the path \"%1\"; the row is left out").arg(path);
    return QStringLiteral("no entry has the TR code \"%1\" or the path \"%2\"; the row is left out").arg(code, path);
}

} // namespace

QByteArray WritePermissionCsv(const TMenuCollection &items, const QStringList &groupNames)
{
    // paths[i] is read for entry i, one path per entry in list order.
    const TMenuOutline outline(items);
    const std::vector<QString> paths = outline.CaptionPaths();
    const std::vector<TNamedGroup> groups = namedGroups(groupNames);
    QString table;
    QString row;
    appendField(row, kCsvPathColumn.toString());
    appendField(row, kCsvCodeColumn.toString());
    for (const TNamedGroup &group : groups)
        appendField(row, group.Name);
    appendField(row, kCsvMaskColumn.toString());
    table += row + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const TMenuCollectionItem &entry = *items.Items(i);
        // Only the low 16 bits are written, so the mask cell is always in 0..65535.
        const quint16 mask = quint16(entry.Permission() & 0xFFFF);
        row.clear();
        appendField(row, paths[size_t(i)]);
        appendField(row, entry.Command());
        // The first field may be empty (an entry without a caption): the
        // separating commas keep the row's shape.
        for (const TNamedGroup &group : groups)
            row += (mask >> group.Bit) & 1 ? QStringLiteral(",1") : QStringLiteral(",0");
        row += u',' + QString::number(mask) + QStringLiteral("\r\n");
        table += row;
    }
    return kUtf8Bom.toByteArray() + table.toUtf8();
}

TPermissionCsvPlan ReadPermissionCsv(QByteArrayView csv, const TMenuCollection &items, const QStringList &groupNames)
{
    const TMenuOutline outline(items);
    const std::vector<TNamedGroup> groups = namedGroups(groupNames);
    TPermissionCsvPlan plan;
    QString text;
    std::vector<TCsvRecord> records;
    // An undecodable table ends here, with that one error.
    if (!decodeTable(csv, text, plan.Errors))
        return plan;
    // A table in another layout is told as such, even when its quoting also
    // breaks further down.
    std::vector<TCsvFinding> brokenQuoting;
    // Quoting errors are held back so that a wrong header in the records before the break is
    // reported instead.
    const bool whole = splitRecords(text, records, brokenQuoting);
    // Blank records are dropped before the header is taken, so blank lines above it are allowed;
    // Line keeps the file numbering.
    std::erase_if(records, [](const TCsvRecord &r) { return r.IsBlank(); });
    // When quoting breaks in the first record, `records` is empty but `whole` is false, and the
    // quoting error is reported below instead.
    if (records.empty() && whole) {
        plan.Errors.push_back({1, QStringLiteral("the table is empty; expected the columns %1").arg(expectedColumns(groups))});
        return plan;
    }
    TColumns columns;
    if (!records.empty() && !readHeader(records.front(), groups, columns, plan.Errors))
        return plan;
    if (!whole) {
        plan.Errors = std::move(brokenQuoting);
        return plan;
    }

    const std::vector<QString> paths = outline.CaptionPaths();
    const TMenuEntryFinder finder(items, paths);
    QHash<qsizetype, qsizetype> rowOfEntry;
    // Row faults do not stop the loop, so every row's errors are collected; row 0 is the header.
    for (size_t r = 1; r < records.size(); ++r) {
        const TCsvRecord &row = records[r];
        TRowMask mask;
        if (!readRow(row, columns, records.front().Fields, mask, plan.Errors))
            continue;
        // The path is passed as written, while the code is trimmed.
        const QString &path = row.Fields[0];
        const QString code = row.Fields[1].trimmed();
        const qsizetype index = finder.Find(code, path);
        if (index < 0) {
            plan.Skipped.push_back({row.Line, unmatched(index, code, path)});
            continue;
        }
        // A second row for the same entry is an error that names the first row's line, stored in
        // rowOfEntry.
        if (const qsizetype earlier = rowOfEntry.value(index, -1); earlier >= 0) {
            plan.Errors.push_back({row.Line, QStringLiteral("the entry \"%1\" is already given on line %2")
                                                 .arg(paths[size_t(index)])
                                                 .arg(earlier)});
            continue;
        }
        rowOfEntry.insert(index, row.Line);
        const qint32 old = items.Items(index)->Permission();
        // Bits without a column are kept from the entry. For old 0x13, columns covering bits 0..2
        // and only bit 2 ticked: (0x13 & ~0x7) | 0x4 = 0x14. A given mask replaces the whole
        // value.
        const qint32 mask16 = mask.Given ? mask.Mask : (old & 0xFFFF & ~columns.Covered) | mask.Ticks;
        // Because `old` is compared unmasked, an entry with bits above 16 gets a change even when
        // its low bits match.
        if (mask16 != old)
            plan.Changes.push_back({index, old, mask16, row.Line});
    }
    // Skipped rows do not block changes, but any error voids them all.
    if (!plan.Errors.empty())
        plan.Changes.clear();
    return plan;
}

void ApplyMaskChanges(TMenuCollection &items, const std::vector<TMaskChange> &changes)
{
    // Applied in order without checks: the indices must come from a plan read against these same
    // items.
    for (const TMaskChange &change : changes)
        items.Items(change.Index)->SetPermission(change.NewMask);
}

// The permission masks of a menu definition as a CSV table for a spreadsheet,
// and such a table, edited, read back as a list of mask changes.
//
// The table: a header row
//     경로,TR 코드,<one column per named user group>,마스크
// then one row per entry in list order: its caption path
// (TMenuOutline::CaptionPath), its TR code, "1" or "0" per named group for
// that group's bit, and the whole mask as a decimal number. Group i+1 (bit i)
// is named by groupNames[i]; a group whose name is empty or blank has no
// column, its bit is carried by the mask alone; names past the sixteenth are
// not used. Text is UTF-8 with a byte-order mark, rows end in CR LF, and a
// field holding a comma, a quote or a line break is quoted (RFC 4180).
#pragma once

#include "vrelGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class TMenuCollection;

// The header's fixed column names.
inline constexpr QStringView kCsvPathColumn = u"경로";
inline constexpr QStringView kCsvCodeColumn = u"TR 코드";
inline constexpr QStringView kCsvMaskColumn = u"마스크";

// The table of `items`. A Count that asks past the end of the list raises
// "List index out of bounds (%d)". A Permission outside 0..65535 is written
// as its low 16 bits, the part every reader of masks uses.
VREL_EXPORT QByteArray WritePermissionCsv(const TMenuCollection &items, const QStringList &groupNames);

// A finding about one row; Line is the file line the row starts on (the
// header is line 1).
struct TCsvFinding {
    qsizetype Line;
    QString Text;
};

// One entry whose mask the table changes.
struct TMaskChange {
    qsizetype Index;  // of the entry in the list
    qint32 OldMask;   // its Permission now
    qint32 NewMask;   // 0..65535
    qsizetype Line;   // the row that asks for it
};

struct TPermissionCsvPlan {
    // Faults of the file: not UTF-8 (code page 949, UTF-16), broken quoting,
    // another column layout, a group the settings do not name, a cell that is
    // neither 0 nor 1, a mask that is no number or outside 0..65535, a mask
    // that disagrees with the group columns, two rows for one entry. When
    // there is any, Changes is empty: nothing may be applied.
    std::vector<TCsvFinding> Errors;
    // Rows that match no entry, several, or two by code and by path; the
    // other rows still apply.
    std::vector<TCsvFinding> Skipped;
    // The masks that differ from the entries' masks, in row order.
    std::vector<TMaskChange> Changes;
};

// Reads `csv` against `items` without changing them. Columns are found by
// name: the fixed columns first, second and last, the group columns between
// them in any order, and fewer than all of them. A row names its entry by TR
// code where exactly one entry holds that code, and by caption path
// otherwise; a row whose code and path name two different entries is left
// out. An empty mask cell takes the mask from the group columns, with
// the bits of the groups without a column as the entry has them; a mask that
// is given must agree with every group column. Rows whose cells are all empty
// are passed over. A Count that asks past the end of the list raises
// "List index out of bounds (%d)".
VREL_EXPORT TPermissionCsvPlan ReadPermissionCsv(QByteArrayView csv, const TMenuCollection &items,
                                     const QStringList &groupNames);

// Sets the new masks of `changes` (as ReadPermissionCsv made them for `items`).
VREL_EXPORT void ApplyMaskChanges(TMenuCollection &items, const std::vector<TMaskChange> &changes);

#include "vrelAccess.h"

#include "vrelMenu.h"
#include "vrelPrompt.h"
#include "vrelVisibility.h"

#include <QLoggingCategory>

// Refused opens, for administrators: which screen, for which level.
Q_LOGGING_CATEGORY(lcVrelAccess, "vrel.access")

namespace {
bool policyOn = false;

// The screen an entry opens, or empty text for an entry that opens none.
QString screenOf(const TMenuCollectionItem &entry)
{
    switch (entry.RunStyle()) {
    case rsDLL:
    case rsForm:
    case rsMap:
        return entry.Command();
    default:
        return QString();
    }
}
} // namespace

void SetScreenAccessPolicy(bool on)
{
    policyOn = on;
}

bool ScreenAccessPolicy()
{
    return policyOn;
}

bool ScreenGranted(const TMenuDefinition &definition, quint16 level, const QString &code)
{
    if (code.isEmpty())
        return false;
    const TMenuCollection &items = definition.Items();
    std::vector<quint16> reach;
    try {
        reach = ReachMasks(items);
    } catch (const EVrelError &) {
        return false; // a Count past the end: the tree, and so the reach, is unknown
    }
    for (qsizetype i = 0; i < qsizetype(reach.size()); ++i)
        if ((reach[size_t(i)] & level) != 0 && screenOf(*items.Items(i)) == code)
            return true;
    return false;
}

QString AccessRefusedText(const QString &code)
{
    const TMenuCollectionItem *entry = nullptr;
    if (MenuManager && !code.isEmpty())
        entry = MenuManager->FindByCode(code);
    if (entry && !entry->Caption().isEmpty() && entry->Caption() != code)
        return QStringLiteral("권한이 없습니다: 화면 %1 (%2)").arg(entry->Caption(), code);
    return QStringLiteral("권한이 없습니다: 화면 %1").arg(code);
}

bool AdmitScreen(const QString &code)
{
    if (!policyOn)
        return true;
    const quint16 level = MenuManager ? MenuManager->Level() : 0;
    if (MenuManager && ScreenGranted(*MenuManager, level, code))
        return true;
    qCWarning(lcVrelAccess).noquote() << "screen" << code << "refused for level" << level;
    Prompter().ShowMessage(AccessRefusedText(code));
    return false;
}

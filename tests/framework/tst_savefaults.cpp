// Saves on a failing disk: the fault library linked into this test makes a
// write, the flush or the close of the new file fail, and every save must
// report it, keep the old file byte for byte and leave nothing beside it.
#include "FaultInjection.h"
#include "MenuFixture.h"
#include "ScriptedPrompter.h"
#include "vrelForm.h"
#include "vrelFramework.h"
#include "vrelIniFile.h"
#include "vrelModule.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kOldBytes("[POSITION]\r\nLEFT=7\r\n");

enum class Saver { Settings, PlainMenu, CompressedMenu, ScreenPosition };

// Runs one save into `fileName`; false when it raised the error a failed save raises.
bool save(Saver saver, const QString &fileName)
{
    try {
        switch (saver) {
        case Saver::Settings: {
            TVrelIniFile ini(fileName);
            ini.WriteString(QStringLiteral("GROUPS"), QStringLiteral("Count"), QStringLiteral("2"));
            ini.UpdateFile();
            break;
        }
        case Saver::PlainMenu:
        case Saver::CompressedMenu: {
            TMenuCollection items;
            addEntry(items, QStringLiteral("[1000] 고객리스트"));
            writeMenuFile(items, fileName, saver == Saver::PlainMenu ? smText : smBinary);
            break;
        }
        case Saver::ScreenPosition: {
            TVrelForm form;
            form.SetScreenID(QFileInfo(fileName).completeBaseName());
            form.SetSavePosition(false);
            form.SaveScreenPosition();
            break;
        }
        }
    } catch (const EIniFileException &) {
        return false;
    } catch (const EFCreateError &) {
        return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Saver)

class TestSaveFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<TVrelFramework> FFramework;
    std::unique_ptr<QTemporaryDir> FDir;

    QString target() const { return FDir->filePath(QStringLiteral("1000.sav")); }

private slots:
    void init()
    {
        FFramework = std::make_unique<TVrelFramework>();
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        ModuleLoader->SetSavePath(FDir->path() + u'/');
        QFile file(target());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kOldBytes), kOldBytes.size());
    }
    void cleanup()
    {
        FDir.reset();
        FFramework.reset();
    }

    void failingSaveKeepsOldFile_data()
    {
        QTest::addColumn<Saver>("saver");
        QTest::addColumn<QByteArray>("op");
        const std::pair<const char *, Saver> savers[] = {
            {"settings", Saver::Settings},
            {"plain menu", Saver::PlainMenu},
            {"compressed menu", Saver::CompressedMenu},
            {"screen position", Saver::ScreenPosition},
        };
        for (const auto &[name, saver] : savers)
            for (const char *op : {"write", "fdatasync", "close"})
                QTest::addRow("%s, %s fails", name, op) << saver << QByteArray(op);
    }
    void failingSaveKeepsOldFile()
    {
        QFETCH(Saver, saver);
        QFETCH(QByteArray, op);
        {
            const TFaultScope fault(op, FDir->path());
            QVERIFY2(!save(saver, target()), "the failed save was reported as success");
        }
        QFile file(target());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kOldBytes);
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"1000.sav"});
    }

    // The same saves without a fault put the new file in place, nothing beside it.
    void saveWithoutFault_data()
    {
        QTest::addColumn<Saver>("saver");
        QTest::newRow("settings") << Saver::Settings;
        QTest::newRow("plain menu") << Saver::PlainMenu;
        QTest::newRow("compressed menu") << Saver::CompressedMenu;
        QTest::newRow("screen position") << Saver::ScreenPosition;
    }
    void saveWithoutFault()
    {
        QFETCH(Saver, saver);
        QVERIFY(save(saver, target()));
        QFile file(target());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() != kOldBytes);
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"1000.sav"});
    }

    // A screen whose position cannot be saved when it closes says so through
    // the standard error box, and closes all the same.
    void closingScreenReportsFailedPositionSave()
    {
        ScriptedPrompter prompter;
        {
            auto *form = new TVrelForm;
            form->SetScreenID(QStringLiteral("1000"));
            const TFaultScope fault("fdatasync", FDir->path());
            delete form;
        }
        QCOMPARE(prompter.Errors, QStringList{QStringLiteral("Unable to write to %1").arg(target())});
        QVERIFY(TVrelForm::Forms().isEmpty());
    }

    // A settings file that exists but cannot be read is not taken for an
    // empty one: saving over it would lose every line it holds.
    void unreadableSettingsAreNotWrittenOver()
    {
        std::unique_ptr<TVrelIniFile> ini;
        {
            const TFaultScope fault("read", FDir->path());
            ini = std::make_unique<TVrelIniFile>(target());
        }
        QVERIFY(!ini->ReadError().isEmpty());
        ini->WriteString(QStringLiteral("GROUPS"), QStringLiteral("Count"), QStringLiteral("2"));
        try {
            ini->UpdateFile();
            QFAIL("an unread file was written over");
        } catch (const EIniFileException &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Unable to write to %1: it could not be read").arg(target())),
                     qPrintable(e.Message()));
        }
        QFile file(target());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kOldBytes);
        // A file that is merely missing is no such case: it is created.
        const QString fresh = FDir->filePath(QStringLiteral("new.ini"));
        TVrelIniFile created(fresh);
        QVERIFY(created.ReadError().isEmpty());
        created.WriteString(QStringLiteral("GROUPS"), QStringLiteral("Count"), QStringLiteral("2"));
        created.UpdateFile();
        QVERIFY(QFileInfo::exists(fresh));
    }

    // The replacement keeps the permissions of the file it replaces.
    void saveKeepsPermissions()
    {
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(target(), mode));
        QVERIFY(save(Saver::Settings, target()));
        QCOMPARE(QFile::permissions(target()) & 0x7077, mode);
    }
};

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"

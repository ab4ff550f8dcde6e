// The editor's settings file and the settings dialog, driven as the user does:
// tick boxes, type names, press OK or Cancel; then the values and the bytes.
#include "Config.h"
#include "Global.h"
#include "ScriptedPrompter.h"
#include "vrelCodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The settings are held in globals filled by LoadSettings. TfrmConfig shows them and writes them
// back on OK, and each test checks both the globals and the bytes of the file.
class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Settings file inside the temporary directory; every test uses the same name.
    QString FPath;

    // True only if the file opens, every byte is written and the flush succeeds. nodiscard makes
    // callers check the result, as they do through QVERIFY.
    [[nodiscard]] bool writeFile(const QByteArray &bytes)
    {
        QFile f(FPath);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
    }
    QByteArray readFile() const
    {
        QFile f(FPath);
        // An empty array when the file is absent or cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        FPath = FDir.filePath(QStringLiteral("Brenvik.INI"));
        // With no file left from the previous test, LoadSettings starts from the defaults.
        QFile::remove(FPath);
        SetSettingsFileName(FPath);
    }
    // An empty name puts the settings path back beside the program.
    void cleanupTestCase() { SetSettingsFileName(QString()); }

    void settingsFileSitsBesideTheProgram()
    {
        SetSettingsFileName(QString());
        const QFileInfo program(QCoreApplication::applicationFilePath());
        // For example, /x/app.bin gives /x/app.INI: the program's folder plus its complete base
        // name.
        QCOMPARE(SettingsFileName(), program.path() + u'/' + program.completeBaseName() + u".INI"_qs);
    }

    void noFileGivesTheDefaults()
    {
        LoadSettings();
        QCOMPARE(UserGroupNames.size(), 16);
        QCOMPARE(UserGroupNames.first(), u"Level 1"_qs);
        QCOMPARE(UserGroupNames.last(), u"Level 16"_qs);
        // 65535 has all 16 group bits set.
        QCOMPARE(DefaultPermission, 65535);
        QVERIFY(MenuGroupNames.isEmpty());
        QVERIFY(DefaultMenuGroup.isEmpty());
        // Loading alone never creates the file.
        QVERIFY(!QFile::exists(FPath));
    }

    void firstOkCreatesTheFile()
    {
        LoadSettings();
        TfrmConfig dialog;
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        const QByteArray bytes = readFile();
        // Keys are written with CRLF line endings and two-digit name numbers, with the permission
        // section first.
        QVERIFY(bytes.startsWith("[PERMITION]\r\nDEFAULT=65535\r\nCOUNT=16\r\nNAME01=Level 1\r\n"));
        QVERIFY(bytes.contains("NAME16=Level 16\r\n"));
        // No more than 16 names are written.
        QVERIFY(!bytes.contains("NAME17"));
    }

    // The problem list's module folder and prefix: none and "tr" at first,
    // then what the 검사 page was given, for the next start too.
    void moduleFolderIsRemembered()
    {
        LoadSettings();
        QVERIFY(ModuleDirectory.isEmpty());
        QCOMPARE(ModulePrefix, u"tr"_qs);
        {
            TfrmConfig dialog;
            QCOMPARE(dialog.eModulePrefix->text(), u"tr"_qs);
            // The blanks around the folder are dropped when it is saved.
            dialog.eModuleDir->setText(u" /opt/업무/Screen "_qs);
            dialog.eModulePrefix->setText(u"sc"_qs);
            // The dialog sits in its own block, so it is destroyed before the reload below.
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        }
        // Cleared so that the reload has to bring the values back from the file.
        ModuleDirectory.clear();
        ModulePrefix.clear();
        LoadSettings();
        QCOMPARE(ModuleDirectory, u"/opt/업무/Screen"_qs);
        QCOMPARE(ModulePrefix, u"sc"_qs);
        TfrmConfig again;
        QCOMPARE(again.eModuleDir->text(), u"/opt/업무/Screen"_qs);
    }

    void countBelowSixteenStillNamesSixteenGroups()
    {
        // COUNT=3 limits the names read to NAME01 to NAME03. toCodePage encodes the Korean name in
        // the code page the file uses when it has no BOM.
        QVERIFY(writeFile("[PERMITION]\r\nCOUNT=3\r\nNAME01=" + toCodePage(u"관리자") + "\r\nNAME02=b\r\nNAME03=c\r\nNAME04=beyond\r\n"));
        LoadSettings();
        QCOMPARE(UserGroupNames.size(), 16);
        QCOMPARE(UserGroupNames.at(0), u"관리자"_qs);
        QCOMPARE(UserGroupNames.at(2), u"c"_qs);
        QCOMPARE(UserGroupNames.at(3), u"Level 4"_qs); // NAME04 lies beyond the count
        QCOMPARE(UserGroupNames.at(15), u"Level 16"_qs);
    }

    void twentyNamesThenOkKeepsTheRestInTheFile()
    {
        QByteArray text = "[PERMITION]\r\nCOUNT=20\r\n";
        for (int i = 1; i <= 20; ++i)
            text += QStringLiteral("NAME%1=G%2\r\n").arg(i, 2, 10, QLatin1Char('0')).arg(i).toLatin1();
        QVERIFY(writeFile(text));
        LoadSettings();
        // Loading keeps all 20 names; only OK cuts the list to 16.
        QCOMPARE(UserGroupNames.size(), 20);
        {
            TfrmConfig dialog;
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        }
        QCOMPARE(UserGroupNames.size(), 16);
        const QByteArray bytes = readFile();
        QVERIFY(bytes.contains("COUNT=16\r\n"));
        // NAME17 to NAME20 stay in the file, but COUNT=16 keeps them from being read again.
        QVERIFY(bytes.contains("NAME17=G17\r\n"));
        QVERIFY(bytes.contains("NAME20=G20\r\n"));
        LoadSettings();
        QCOMPARE(UserGroupNames.size(), 16);
        QCOMPARE(UserGroupNames.at(15), u"G16"_qs);
    }

    void menuGroupsUpToTheCount()
    {
        // Section and key names are matched regardless of letter case, and count=3 leaves GROUP04
        // unread.
        QVERIFY(writeFile("[groups]\r\ndefault=B\r\ncount=3\r\ngroup01=A\r\nGROUP02=B\r\nGroup03=C\r\nGROUP04=D\r\n"));
        LoadSettings();
        QCOMPARE(MenuGroupNames, (QStringList{u"A"_qs, u"B"_qs, u"C"_qs}));
        QCOMPARE(DefaultMenuGroup, u"B"_qs);
    }

    // The 메뉴그룹 page lists the groups of the file; what it is given
    // there (added, removed, moved, the default chosen) is what the property
    // dialog offers next and what the file holds. The other sections stay.
    void menuGroupPageEditsTheGroups()
    {
        QVERIFY(writeFile("[PERMITION]\r\nDEFAULT=7\r\n[groups]\r\ndefault=B\r\ncount=3\r\ngroup01=A\r\nGROUP02=B\r\n"
                          "Group03=C\r\n[OTHER]\r\nX=1\r\n"));
        LoadSettings();
        {
            TfrmConfig dialog;
            QCOMPARE(dialog.MenuGroups(), (QStringList{u"A"_qs, u"B"_qs, u"C"_qs}));
            QCOMPARE(dialog.cbDefaultGroup->currentText(), u"B"_qs);
            dialog.lbMenuGroups->setCurrentRow(0);
            // Removing row 0 (A) leaves B, C. Row 1 is then C, and Up puts it before B. Add places
            // a new row after C and makes it current, and the rename turns it into 영업.
            QTest::mouseClick(dialog.btGroupRemove, Qt::LeftButton); // A
            dialog.lbMenuGroups->setCurrentRow(1);
            QTest::mouseClick(dialog.btGroupUp, Qt::LeftButton); // C before B
            QTest::mouseClick(dialog.btGroupAdd, Qt::LeftButton); // after C
            dialog.lbMenuGroups->currentItem()->setText(u"영업"_qs);
            QCOMPARE(dialog.MenuGroups(), (QStringList{u"C"_qs, u"영업"_qs, u"B"_qs}));
            const int offered = dialog.cbDefaultGroup->findText(u"영업"_qs);
            // The default list follows the edited groups, so the new name can be chosen at once.
            QVERIFY(offered > 0);
            dialog.cbDefaultGroup->setCurrentIndex(offered);
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        }
        // Cleared so that the reload has to bring the values back from the file.
        MenuGroupNames.clear();
        DefaultMenuGroup.clear();
        LoadSettings();
        QCOMPARE(MenuGroupNames, (QStringList{u"C"_qs, u"영업"_qs, u"B"_qs}));
        QCOMPARE(DefaultMenuGroup, u"영업"_qs);
        const QByteArray bytes = readFile();
        // The unrelated section survives with its line endings.
        QVERIFY(bytes.contains("\r\n[OTHER]\r\nX=1\r\n"));
        QVERIFY(bytes.contains(toCodePage(u"영업")));
    }

    // OK without a change of the menu groups writes no section for them.
    void menuGroupsUntouchedWriteNothing()
    {
        LoadSettings();
        TfrmConfig dialog;
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        // Compared in upper case because the section name is matched regardless of letter case.
        QVERIFY(!readFile().toUpper().contains("[GROUPS]"));
    }

    // Every label of the dialog with an access key names the field it
    // leads to: none shows its "&".
    void labelsLeadToTheirFields()
    {
        LoadSettings();
        TfrmConfig dialog;
        QStringList loose;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            if (label->text().contains(u'&') && !label->buddy())
                loose << label->text();
        QCOMPARE(loose, QStringList());
    }

    void defaultPermission_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        // DEFAULT accepts "0x" or "$" hexadecimal or decimal text; text that is not a number falls
        // back to 65535.
        QTest::newRow("hexadecimal") << QByteArray("0x00FF") << 255;
        QTest::newRow("dollar") << QByteArray("$10") << 16;
        QTest::newRow("decimal") << QByteArray("5") << 5;
        QTest::newRow("not a number") << QByteArray("abc") << 65535;
    }
    void defaultPermission()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        QVERIFY(writeFile("[PERMITION]\r\nDEFAULT=" + text + "\r\n"));
        LoadSettings();
        QCOMPARE(DefaultPermission, expected);
    }

    void dialogShowsMaskAndNames()
    {
        QVERIFY(writeFile("[PERMITION]\r\nDEFAULT=5\r\nNAME02=" + toCodePage(u"영업") + "\r\n"));
        LoadSettings();
        TfrmConfig dialog;
        QCOMPARE(dialog.windowTitle(), u"환경설정"_qs);
        QCOMPARE(dialog.size(), QSize(587, 349));
        // DEFAULT=5 sets bits 0 and 2, so boxes 0 and 2 are ticked and box 1 is not.
        QVERIFY(dialog.C[0]->isChecked());
        QVERIFY(!dialog.C[1]->isChecked());
        QVERIFY(dialog.C[2]->isChecked());
        QCOMPARE(dialog.N[1]->text(), u"영업"_qs);
        // NAME02 names the second group; unnamed groups keep their defaults.
        QCOMPARE(dialog.N[15]->text(), u"Level 16"_qs);
    }

    void untickingFirstAndLastGroupStores32766()
    {
        LoadSettings();
        TfrmConfig dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.C[0], Qt::LeftButton);
        QTest::mouseClick(dialog.C[15], Qt::LeftButton);
        // Level follows each click before OK: 65535 minus bit 0 (1) and bit 15 (32768) is 32766.
        QCOMPARE(dialog.Level, quint16(32766));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        QCOMPARE(DefaultPermission, 32766);
        QVERIFY(readFile().contains("DEFAULT=32766\r\n"));
    }

    void cancelChangesNothing()
    {
        QVERIFY(writeFile("[PERMITION]\r\nDEFAULT=7\r\n"));
        const QByteArray before = readFile();
        LoadSettings();
        TfrmConfig dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.C[0], Qt::LeftButton);
        QTest::mouseClick(dialog.C[4], Qt::LeftButton);
        // 7 is bits 0 to 2; unticking box 0 gives 6, and ticking box 4 adds 16, giving 22.
        QCOMPARE(dialog.Level, quint16((7 & ~1) | 16));
        dialog.N[0]->setText(u"바뀐 이름"_qs);
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(DefaultPermission, 7);
        QCOMPARE(UserGroupNames.first(), u"Level 1"_qs);
        // After Cancel, neither the globals nor a single byte of the file has changed.
        QCOMPARE(readFile(), before);
    }

    void koreanNamesKeepTheFilesEncoding_data()
    {
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<bool>("utf8");
        // Without a BOM the file is read and written in code page 949; with a BOM it stays UTF-8,
        // BOM included.
        QTest::newRow("code page 949") << QByteArray() << false;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") << true;
    }
    void koreanNamesKeepTheFilesEncoding()
    {
        QFETCH(QByteArray, bom);
        QFETCH(bool, utf8);
        const QString name = u"관리자"_qs;
        const QByteArray encoded = utf8 ? name.toUtf8() : toCodePage(name);
        QVERIFY(writeFile(bom + "[PERMITION]\r\nNAME01=" + encoded + "\r\n"));
        LoadSettings();
        QCOMPARE(UserGroupNames.first(), name);
        TfrmConfig dialog;
        dialog.N[1]->setText(u"영업부"_qs);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        const QByteArray bytes = readFile();
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);
        const QString other = u"영업부"_qs;
        // The unchanged name comes back in exactly its original bytes, and the new one is written
        // in the same encoding.
        QVERIFY(bytes.contains("NAME01=" + encoded + "\r\n"));
        QVERIFY(bytes.contains("NAME02=" + (utf8 ? other.toUtf8() : toCodePage(other)) + "\r\n"));
    }

    void unwritableFileIsReportedAndValuesStay()
    {
        ScriptedPrompter prompter;
        // A directory where the file should be: it cannot be replaced.
        QVERIFY(QDir().mkpath(FPath));
        LoadSettings();
        TfrmConfig dialog;
        QTest::mouseClick(dialog.C[0], Qt::LeftButton);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        QCOMPARE(prompter.Errors, QStringList{u"Unable to write to %1"_qs.arg(FPath)});
        // The failure is reported, but the new value (65535 minus bit 0) is kept in memory.
        QCOMPARE(DefaultPermission, 65534);
        // Removed so that the next init can start without a settings file.
        QDir(FPath).removeRecursively();
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"

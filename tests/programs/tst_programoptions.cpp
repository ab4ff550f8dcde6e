// The programs' own options, run as a user runs them: --version prints the
// project's version (given to this test by the build, apart from the header
// the programs read it from), --help describes the options, and both answer
// on a machine without a display.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// ExitCode stays -1 unless the program exited normally, so a crash, or a kill after the timeout,
// can never pass as exit code 0; Out and Err hold the whole output of each channel, decoded as
// UTF-8.
struct TProgramRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// Runs a program of the build with `arguments`; `withDisplay` false takes
// away every window system the toolkit could reach.
TProgramRun runProgram(const QString &program, const QStringList &arguments, bool withDisplay)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With a display, the offscreen platform plugin is chosen so the programs start with no real
    // screen; without one, all three variables are removed, so no platform is named and no X11 or
    // Wayland server can be found.
    if (withDisplay) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1StringView(name));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VREL_BIN_DIR "/") + program, arguments);
    // A hung program is killed after 60 seconds (the argument is in milliseconds); the second wait
    // reaps it, its exit status is then a crash, and the row fails with ExitCode -1 instead of
    // hanging the run.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    // Both channels are read only after the process has ended, so each string holds everything the
    // program wrote.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestProgramOptions : public QObject
{
    Q_OBJECT

private slots:
    void version_data();
    void version();
    void help_data();
    void help();
    void libraryFilesCarryTheVersion_data();
    void libraryFilesCarryTheVersion();
    void oneMenuFileAtMost_data();
    void oneMenuFileAtMost();
};

void TestProgramOptions::version_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("withDisplay");
    // Each program gets a row for the long and the short option with the offscreen platform; the
    // two rows after the loop check that Brenvik and VrelHost also answer --version with no window
    // system at all.
    for (const char *program : {"Brenvik", "VrelHost", "vrelmenu"}) {
        QTest::addRow("%s --version", program) << program << "--version" << true;
        QTest::addRow("%s -v", program) << program << "-v" << true;
    }
    QTest::newRow("Brenvik without a display") << "Brenvik" << "--version" << false;
    QTest::newRow("VrelHost without a display") << "VrelHost" << "--version" << false;
}

void TestProgramOptions::version()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(bool, withDisplay);
    const TProgramRun run = runProgram(program, {option}, withDisplay);
    QCOMPARE(run.Err, QString());
    // The whole of standard output must be the name, one blank, the version from the build and one
    // newline: with a version of 2.4.1, vrelmenu must print exactly "vrelmenu 2.4.1\n".
    QCOMPARE(run.Out, program + QStringLiteral(" " VREL_PROJECT_VERSION "\n"));
    QCOMPARE(run.ExitCode, 0);
}

void TestProgramOptions::help_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("withDisplay");
    QTest::addColumn<QStringList>("mentions");
    // Brenvik and VrelHost rows must mention both options plus their own; the vrelmenu row lists
    // its subcommands and --version only.
    const QStringList common{QStringLiteral("--help"), QStringLiteral("--version")};
    QTest::newRow("Brenvik") << "Brenvik" << true << common + QStringList{"FILE"};
    QTest::newRow("Brenvik without a display") << "Brenvik" << false << common + QStringList{"FILE"};
    QTest::newRow("VrelHost without a display")
        << "VrelHost" << false << common + QStringList{"--users <DIRECTORY>", "--level <N>", "--hide", "--modules <DIR>", "MENUFILE"};
    QTest::newRow("vrelmenu") << "vrelmenu" << true << QStringList{"vrelmenu dump", "vrelmenu users", "--version"};
}

void TestProgramOptions::help()
{
    QFETCH(QString, program);
    QFETCH(bool, withDisplay);
    QFETCH(QStringList, mentions);
    const TProgramRun run = runProgram(program, {QStringLiteral("--help")}, withDisplay);
    QCOMPARE(run.Err, QString());
    // On failure the whole output is printed, so a missing or reworded usage line shows in the
    // test log.
    QVERIFY2(run.Out.startsWith(QStringLiteral("Usage: ")), qPrintable(run.Out));
    for (const QString &mention : mentions)
        QVERIFY2(run.Out.contains(mention), qPrintable(mention + QStringLiteral(" is missing from:\n") + run.Out));
    QCOMPARE(run.ExitCode, 0);
}

void TestProgramOptions::libraryFilesCarryTheVersion_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("libvrelcore") << "libvrelcore";
    QTest::newRow("libvrel") << "libvrel";
}

// The SONAME's link (libvrel.so.MAJOR) leads to the file of the whole version.
void TestProgramOptions::libraryFilesCarryTheVersion()
{
    QFETCH(QString, library);
    const QString version = QStringLiteral(VREL_PROJECT_VERSION);
    // For a version of 3.1.0, section(u'.', 0, 0) gives "3", so the link checked is libvrel.so.3,
    // and its target must be named libvrel.so.3.1.0.
    const QString major = version.section(u'.', 0, 0);
    const QFileInfo soname(QStringLiteral(VREL_BIN_DIR "/") + library + QStringLiteral(".so.") + major);
    QVERIFY2(soname.exists(), qPrintable(soname.filePath()));
    // canonicalFilePath resolves every symbolic link in the chain, so a link through an
    // intermediate name such as libvrel.so.3.1 is followed to the real file.
    QCOMPARE(QFileInfo(soname.canonicalFilePath()).fileName(), library + QStringLiteral(".so.") + version);
}

void TestProgramOptions::oneMenuFileAtMost_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Brenvik") << "Brenvik";
    QTest::newRow("VrelHost") << "VrelHost";
}

void TestProgramOptions::oneMenuFileAtMost()
{
    QFETCH(QString, program);
    // Two menu files where at most one is accepted; the expected message is about the count, not
    // about whether the files exist.
    const TProgramRun run = runProgram(program, {QStringLiteral("a.dat"), QStringLiteral("b.dat")}, true);
    // The toolkit may say something about its environment first.
    QVERIFY2(run.Err.endsWith(program + QStringLiteral(": one menu file at most\n")), qPrintable(run.Err));
    // Exit code 2 marks the misused command line, apart from 0 for success and -1 for a crash.
    QCOMPARE(run.ExitCode, 2);
}

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"

// The program's command line: Qt's own options do nothing, and only a first argument that is not
// an option names a saved reading. QApplication is made here the way main.cpp makes it, from
// arguments that would change the program if Qt saw them.
#include "ui/files/whole_file.h"
#include "ui/shell/program_arguments.h"

#include <QApplication>
#include <QProcess>
#include <QStyle>
#include <QTest>
#include <cstdio>
#include <vector>

using namespace zelvorin;

class ProgramArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void qtOptionsDoNothing();
    void savedReadingIsTheFirstArgument_data();
    void savedReadingIsTheFirstArgument();
    void fileNameKeepsItsBytes_data();
    void fileNameKeepsItsBytes();
    void nameOutsideTheCodePageComesWhole();
};

// main built QApplication from the arguments that ProgramArguments kept. None of the options it
// was given took effect: there are no extra arguments, no right-to-left layout, no "windows" style
// and no style sheet, and the platform is offscreen rather than minimal.
void ProgramArgumentsTest::qtOptionsDoNothing() {
    QCOMPARE(QApplication::arguments(), QStringList{"zelvorin"});
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);      // -reverse
    QCOMPARE(QGuiApplication::platformName(), QString("offscreen")); // -platform minimal
    QVERIFY(QApplication::style()->name().compare("windows", Qt::CaseInsensitive) != 0);
    QVERIFY(qApp->styleSheet().isEmpty()); // -stylesheet
}

// Only a first argument that is non-empty and does not start with "-" is taken as the path; later
// arguments are ignored. --gapplication-service counts as a bus start only when it comes first.
void ProgramArgumentsTest::savedReadingIsTheFirstArgument_data() {
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("byBus"); // started by the session bus, as its service file says
    QTest::newRow("none") << QStringList{} << "" << false;
    QTest::newRow("a file") << QStringList{"/home/ann/ann.zvn"} << "/home/ann/ann.zvn" << false;
    QTest::newRow("a relative name") << QStringList{"ann.zvn"} << "ann.zvn" << false;
    QTest::newRow("a file of another type") << QStringList{"notes.txt"} << "notes.txt" << false;
    QTest::newRow("more after the file")
        << QStringList{"ann.zvn", "bob.zvn", "-reverse"} << "ann.zvn" << false;
    QTest::newRow("an option first") << QStringList{"-reverse", "ann.zvn"} << "" << false;
    QTest::newRow("a lone dash") << QStringList{"-"} << "" << false;
    QTest::newRow("an empty argument") << QStringList{"", "ann.zvn"} << "" << false;
    QTest::newRow("a name with blanks and accents")
        << QStringList{"Zoë Ann/réading one.zvn"} << "Zoë Ann/réading one.zvn" << false;
    QTest::newRow("started by the bus") << QStringList{"--gapplication-service"} << "" << true;
    QTest::newRow("that option after a file")
        << QStringList{"ann.zvn", "--gapplication-service"} << "ann.zvn" << false;
}

void ProgramArgumentsTest::savedReadingIsTheFirstArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(bool, byBus);
    // The byte arrays live in a vector so that the char pointers stay valid for the parser;
    // QFile::encodeName gives each argument the local bytes of a file name, and argv ends with a
    // null pointer, as a real one does.
    std::vector<QByteArray> bytes{"zelvorin"};
    for (const QString& argument : arguments) {
        bytes.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : bytes) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ProgramArguments parsed(int(bytes.size()), argv.data());
    QCOMPARE(parsed.savedReadingPath(), path);
    QCOMPARE(parsed.startedByDesktopBus(), byBus);
    // Whatever the arguments, Qt is handed only the program name, followed by a null pointer.
    QCOMPARE(parsed.qtArgc(), 1);
    QCOMPARE(QByteArray(parsed.qtArgv()[0]), QByteArray("zelvorin"));
    QCOMPARE(parsed.qtArgv()[1], nullptr);
}

void ProgramArgumentsTest::fileNameKeepsItsBytes_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown"); // how the name reads as text
    // A byte that is not valid UTF-8 is shown as the lone low surrogate 0xDC00 plus its value, so
    // 0xe9 becomes U+DCE9 and can be turned back into the same byte.
    const auto byte = [](int value) { return QChar(char16_t(0xDC00 + value)); };
    QTest::newRow("UTF-8") << QByteArray("Zo\xc3\xab/\xf0\x9f\x8c\x99.zvn")
                           << QStringLiteral("Zo\u00eb/\U0001F319.zvn");
    QTest::newRow("Latin-1 e acute")
        << QByteArray("caf\xe9.zvn") << QString("caf") + byte(0xe9) + ".zvn";
    QTest::newRow("a sequence cut short")
        << QByteArray("a\xe2\x82.zvn") << QString("a") + byte(0xe2) + byte(0x82) + ".zvn";
    QTest::newRow("an overlong slash")
        << QByteArray("a\xc0\xaf.zvn") << QString("a") + byte(0xc0) + byte(0xaf) + ".zvn";
    QTest::newRow("an encoded surrogate")
        << QByteArray("\xed\xb3\xa9.zvn") << QString(byte(0xed)) + byte(0xb3) + byte(0xa9) + ".zvn";
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80")
                                   << QString(byte(0xf4)) + byte(0x90) + byte(0x80) + byte(0x80);
    QTest::newRow("a lone continuation byte at the end")
        << QByteArray("ann.zvn\x80") << QString("ann.zvn") + byte(0x80);
}

// `zelvorin FILE` keeps every byte of FILE's name, UTF-8 or not, so the same file is opened.
void ProgramArgumentsTest::fileNameKeepsItsBytes() {
#ifdef Q_OS_WIN
    QSKIP("Windows names files in UTF-16 text, not bytes");
#endif
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    char program[] = "zelvorin";
    // The raw bytes go into argv unchanged, and fileNameBytes must turn the parsed path back into
    // exactly those bytes.
    char* argv[] = {program, name.data(), nullptr};
    ProgramArguments parsed(2, argv);
    QCOMPARE(parsed.savedReadingPath(), shown);
    QCOMPARE(fileNameBytes(parsed.savedReadingPath()), name);
}

// A name that no Western code page holds, given on a real command line (this test started
// again, as "--print-argument NAME"), reaches the program whole.
void ProgramArgumentsTest::nameOutsideTheCodePageComesWhole() {
    const QString name = QStringLiteral("\u0416\u0430\u043d\u043d\u0430 \u00e9\U0001F319.zvn");
    QProcess again;
    // The test binary is started again; main's --print-argument branch writes the argument back as
    // UTF-8 on its standard output.
    again.start(QCoreApplication::applicationFilePath(), {"--print-argument", name});
    QVERIFY2(again.waitForFinished(20000), "the test started again did not end within 20 s");
    QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0,
             again.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(again.readAllStandardOutput()), name);
}

int main(int realArgc, char* realArgv[]) {
    // This branch runs before any QApplication exists: argumentText reads argument 2 as text, and
    // its UTF-8 bytes are written unchanged.
    if (realArgc == 3 && QByteArray(realArgv[1]) == "--print-argument") {
        const QByteArray text = argumentText(realArgc, realArgv, 2).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    // Otherwise main passes options that would change Qt (reverse layout, another style, a style
    // sheet, another platform) through ProgramArguments, so the tests can check that none of them
    // reach QApplication; the count 8 leaves out the closing null.
    char name[] = "zelvorin";
    char reverse[] = "-reverse";
    char style[] = "-style";
    char windows[] = "windows";
    char stylesheet[] = "-stylesheet";
    char sheet[] = "QWidget { color: red }";
    char platform[] = "-platform";
    char minimal[] = "minimal";
    char* argv[] = {name, reverse, style, windows, stylesheet, sheet, platform, minimal, nullptr};
    ProgramArguments arguments(8, argv);
    QApplication app(arguments.qtArgc(), arguments.qtArgv());
    ProgramArgumentsTest test;
    return QTest::qExec(&test);
}

#include "program_arguments_test.moc"

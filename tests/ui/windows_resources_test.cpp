// What the Windows program carries in its file, read as Windows reads it: the icon at each of
// its sizes, the version, and the manifest that declares how it draws for each monitor.
#include <QString>
#include <QTest>
#include <windows.h>

namespace {

const wchar_t* const kProgram = L"" ZELVORIN_PROGRAM;

// The program's file, loaded for its resources alone; freed with this object.
class ProgramResources {
public:
    ProgramResources()
        : module_(LoadLibraryExW(kProgram, nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramResources() {
        if (module_) {
            FreeLibrary(module_);
        }
    }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

    // The bytes of resource `id` of `type`, or none.
    QByteArray bytes(LPCWSTR type, WORD id) const {
        const HRSRC found = module_ ? FindResourceW(module_, MAKEINTRESOURCEW(id), type) : nullptr;
        const HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        return data
                   ? QByteArray(static_cast<const char*>(data), int(SizeofResource(module_, found)))
                   : QByteArray();
    }
    HMODULE module() const { return module_; }

private:
    HMODULE module_;
};

} // namespace

class WindowsResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void iconHoldsEachSize();
    void versionIsTheProjects();
    void manifestAsksForPerMonitorDrawing();
};

void WindowsResourcesTest::iconHoldsEachSize() {
    ProgramResources resources;
    QVERIFY(resources.module());
    // The icon group: a header (reserved, type, count), then 14 bytes an icon, the width first.
    const QByteArray group = resources.bytes(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, 1);
    QVERIFY(group.size() >= 6);
    const int count = uchar(group[4]) | uchar(group[5]) << 8;
    QCOMPARE(group.size(), 6 + 14 * count);
    QList<int> sizes;
    for (int i = 0; i < count; ++i) {
        sizes << uchar(group[6 + 14 * i]);
    }
    QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64}));
    // Windows draws it at a size it asks for.
    const HANDLE icon = LoadImageW(resources.module(), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0);
    QVERIFY(icon);
    DestroyIcon(static_cast<HICON>(icon));
}

void WindowsResourcesTest::versionIsTheProjects() {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(kProgram, &ignored);
    QVERIFY(size > 0);
    QByteArray info(int(size), '\0');
    QVERIFY(GetFileVersionInfoW(kProgram, 0, size, info.data()));
    void* value = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(info.data(), L"\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    QCOMPARE(QStringLiteral("%1.%2")
                 .arg(HIWORD(fixed->dwFileVersionMS))
                 .arg(LOWORD(fixed->dwFileVersionMS)),
             QStringLiteral(ZELVORIN_VERSION));
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
    for (const wchar_t* name : {L"\\StringFileInfo\\040904B0\\ProductVersion",
                                L"\\StringFileInfo\\040904B0\\FileVersion"}) {
        QVERIFY(VerQueryValueW(info.data(), name, &value, &length));
        QCOMPARE(QString::fromWCharArray(static_cast<const wchar_t*>(value)),
                 QStringLiteral(ZELVORIN_VERSION));
    }
    QVERIFY(
        VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductName", &value, &length));
    QCOMPARE(QString::fromWCharArray(static_cast<const wchar_t*>(value)),
             QStringLiteral("Zelvorin"));
}

void WindowsResourcesTest::manifestAsksForPerMonitorDrawing() {
    ProgramResources resources;
    QVERIFY(resources.module());
    const QByteArray manifest = resources.bytes(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, 1);
    QVERIFY(manifest.contains(
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2</dpiAwareness>"));
    // Older systems read the earlier setting.
    QVERIFY(manifest.contains(">true/pm</dpiAware>"));
    QVERIFY(manifest.contains("level=\"asInvoker\""));
}

QTEST_APPLESS_MAIN(WindowsResourcesTest)
#include "windows_resources_test.moc"

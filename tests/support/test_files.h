// Reading and writing the small files a test sets up or checks.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace zelvorin::testing {

// The file's bytes, or "<missing>" where it cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes `bytes` as the whole file; a failure fails the current test.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace zelvorin::testing

// IP table files and the settings file: any bytes of any length on disk,
// imported, loaded and saved back through the file functions.
#include "core/iptablefile.h"

#include "fuzzcheck.h"

#include <array>

namespace
{

namespace T = IpTableImage;
using Table = std::array<unsigned char, T::kSize>;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray bytesOf(const Table& table)
{
    return fuzz::bytes(table.data(), table.size());
}

Table filled(unsigned char value)
{
    Table t;
    t.fill(value);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QDir dir(fuzz::workDir().path());
    const QByteArray content = fuzz::bytes(data, size);
    const QString imported = dir.filePath("imported.dat");
    const QString settings = dir.filePath(T::kSettingsFileName);
    const QString exported = dir.filePath("exported.dat");

    // An IP table file is taken only when it is exactly the table.
    fuzz::writeFile(imported, content);
    Table table = filled(0xEE);
    const T::FileError importResult = T::importFile(imported, table.data());
    if (content.size() == T::kSize) {
        FUZZ_CHECK(importResult == T::FileError::None);
        FUZZ_CHECK(bytesOf(table) == content);
    } else {
        FUZZ_CHECK(importResult == T::FileError::Size);
        FUZZ_CHECK(table == filled(0xEE));
    }

    // The settings file gives its first 80 bytes and stays as it is; a
    // shorter one is replaced by 80 zeros.
    fuzz::writeFile(settings, content);
    Table loaded = filled(0xEE);
    FUZZ_CHECK(T::loadSettings(settings, loaded.data()) == T::FileError::None);
    if (content.size() >= T::kSize) {
        FUZZ_CHECK(bytesOf(loaded) == content.left(T::kSize));
        FUZZ_CHECK(readFile(settings) == content);
    } else {
        FUZZ_CHECK(loaded == filled(0));
        FUZZ_CHECK(readFile(settings) == QByteArray(T::kSize, '\0'));
    }

    // Saving never makes the settings file shorter and keeps what follows
    // the table.
    fuzz::writeFile(settings, content);
    Table edited;
    for (int i = 0; i < T::kSize; ++i)
        edited[i] = static_cast<unsigned char>(size > 0 ? data[(size_t(i) * 7) % size] ^ i : i);
    FUZZ_CHECK(T::saveSettings(settings, edited.data()) == T::FileError::None);
    QByteArray saved = bytesOf(edited);
    if (content.isEmpty())
        saved.append(T::kNewSettingsSize - T::kSize, '\0');
    else
        saved.append(content.mid(T::kSize));
    FUZZ_CHECK(readFile(settings) == saved);

    // An exported table, whatever file stood there, imports as itself.
    fuzz::writeFile(exported, content);
    FUZZ_CHECK(T::exportFile(exported, edited.data()) == T::FileError::None);
    FUZZ_CHECK(readFile(exported) == bytesOf(edited));
    Table back = filled(0xEE);
    FUZZ_CHECK(T::importFile(exported, back.data()) == T::FileError::None);
    FUZZ_CHECK(back == edited);
    return 0;
}

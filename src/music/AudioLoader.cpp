#include "music/AudioLoader.h"

#include <QFile>
#include <QLibrary>
#include <vector>

#if defined(Q_OS_LINUX)
#include <elf.h>
#include <cstring>
#endif

namespace {

#if defined(Q_OS_LINUX)
// Whether the file holds all that its own ELF headers say it does. The
// loader maps the file's segments and reads them where the headers point: a
// module cut short (an interrupted copy) would be read past its end, which
// is a SIGBUS inside dlopen, not an error it returns.
bool wholeElfFile(const QString& path)
{
#if defined(__LP64__)
    using Ehdr = Elf64_Ehdr;
    using Phdr = Elf64_Phdr;
    constexpr unsigned char kClass = ELFCLASS64;
#else
    using Ehdr = Elf32_Ehdr;
    using Phdr = Elf32_Phdr;
    constexpr unsigned char kClass = ELFCLASS32;
#endif
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const quint64 size = quint64(f.size());
    Ehdr e{};
    if (f.read(reinterpret_cast<char*>(&e), sizeof e) != qint64(sizeof e))
        return false;
    if (std::memcmp(e.e_ident, ELFMAG, SELFMAG) != 0 || e.e_ident[EI_CLASS] != kClass
        || e.e_phentsize != sizeof(Phdr))
        return false;
    auto within = [size](quint64 offset, quint64 length) { return offset <= size && length <= size - offset; };
    if (!within(e.e_phoff, quint64(e.e_phnum) * sizeof(Phdr)))
        return false;
    if (e.e_shoff != 0 && !within(e.e_shoff, quint64(e.e_shnum) * e.e_shentsize))
        return false;
    if (!f.seek(qint64(e.e_phoff)))
        return false;
    for (int k = 0; k < e.e_phnum; ++k) {
        Phdr p{};
        if (f.read(reinterpret_cast<char*>(&p), sizeof p) != qint64(sizeof p) || !within(p.p_offset, p.p_filesz))
            return false;
    }
    return true;
}
#else
// Only the ELF loader is known to fault on a file cut short.
bool wholeElfFile(const QString&) { return true; }
#endif

}  // namespace

std::unique_ptr<AudioBackend> loadAudioModule(const QString& folder)
{
#if defined(Q_OS_WIN)
    const QString file = folder + QStringLiteral("/libmokero-audio.dll");
#else
    const QString file = folder + QStringLiteral("/libmokero-audio.so");
#endif
    if (!wholeElfFile(file))
        return nullptr;
    auto library = std::make_unique<QLibrary>(file);
    using Make = AudioBackend* (*)();
    const auto make = library->load() ? reinterpret_cast<Make>(library->resolve("mokeroMakeAudioBackend")) : nullptr;
    if (!make)
        return nullptr;
    // Kept, and never unloaded: SDL's threads run in it until the end.
    static auto* const kept = new std::vector<std::unique_ptr<QLibrary>>;
    kept->push_back(std::move(library));
    return std::unique_ptr<AudioBackend>(make());
}

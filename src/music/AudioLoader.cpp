#include "music/AudioLoader.h"

#include <QLibrary>
#include <vector>

std::unique_ptr<AudioBackend> loadAudioModule(const QString& folder)
{
#if defined(Q_OS_WIN)
    const QString file = folder + QStringLiteral("/libmokero-audio.dll");
#else
    const QString file = folder + QStringLiteral("/libmokero-audio.so");
#endif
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

// Placeholder of the command-string audio layer (to be replaced by the real
// layer): every command fails and nothing plays.
#pragma once

#include <cstdint>
#include <memory>

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
};

class Mci {
public:
    explicit Mci(std::unique_ptr<AudioBackend> backend = nullptr);
    ~Mci();
    std::uint32_t sendString(const char* command, char* reply, std::uint32_t replyLength,
                             std::uintptr_t callback);

private:
    std::unique_ptr<AudioBackend> backend_;
};

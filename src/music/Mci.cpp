#include "music/Mci.h"

Mci::Mci(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}
Mci::~Mci() = default;

std::uint32_t Mci::sendString(const char*, char* reply, std::uint32_t replyLength, std::uintptr_t)
{
    if (reply && replyLength > 0)
        reply[0] = '\0';
    return 1;
}

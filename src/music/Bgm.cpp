#include "music/Bgm.h"

#include "music/Mci.h"

void Bgm::BgmOpen(const QString&) {}
void Bgm::BgmPlay() {}
void Bgm::BgmTimTimer() {}

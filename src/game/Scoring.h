// Scoring of one answer: +1 for naming again the mood the slot holds, +5 for
// the true mood, -1 otherwise; the score is kept within -100..100.
#pragma once

#include <QString>

namespace scoring {

constexpr short kMax = 100;
constexpr short kMin = -100;

inline int change(const QString& answer, const QString& slotText, const QString& trueMood)
{
    if (answer == slotText)
        return 1;
    return answer == trueMood ? 5 : -1;
}

inline short clamp(int score)
{
    if (score >= kMax)
        return kMax;
    if (score <= kMin)
        return kMin;
    return static_cast<short>(score);
}

}  // namespace scoring

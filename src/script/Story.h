// The facts of the story that the game fixes and every reader of a data
// folder must agree on: the scripts the game starts by name, the picture a
// script start shows, an empty report slot's text, the pass mark, how many
// silent starts in a row the game allows, and where each way of leaving a
// script leads. The script engine, the game and the data checker all use
// these, so the checker cannot come to tell of another game.
#pragma once

#include "core/GameState.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace story {

inline const QString kOpening = QStringLiteral("opn");  // every new game starts it
inline const QString kReview = QStringLiteral("rep");   // 提出 starts it
inline const QString kPassed = QStringLiteral("end0");  // ">jdg" at the pass mark or more
inline const QString kFailed = QStringLiteral("end1");  // ">jdg" below it
// Not a script: the picture every script start shows.
inline const QString kTitlePicture = QStringLiteral("ttl");
// A report slot before the player has named its mood.
inline const QString kEmptySlot = QStringLiteral("■■■");
// The moods in the order of the creature's states: the answer buttons'
// captions, and what a report slot, and so its token, shows once named.
inline const QString kMoodNames[kMoods] = {
    QStringLiteral("ひま"),         QStringLiteral("おこってる"),   QStringLiteral("ねむい"),
    QStringLiteral("ごめんなさい"), QStringLiteral("いきりたってる"), QStringLiteral("さみしい"),
    QStringLiteral("あそんで"),     QStringLiteral("ものおもい"),   QStringLiteral("ちからだめし"),
    QStringLiteral("すきなひとおもう"),
};

constexpr short kPassMark = 50;

// Script starts that follow one another with no line shown (a script whose
// first line jumps to itself, an "opn" that begins with ">end") stop after
// this many, with a message. Far above any story's chain; the starts are
// made in slices between which the window takes its turns (core/Turns.h),
// and the title picture they draw is decoded once, so 1000 starts take a few
// tens of milliseconds.
constexpr int kMaxSilentStarts = 1000;

// The ways a script is left: its end line (or the end of the file), a
// ">ive" jump, a ">jdg" judgement, an ">end" new game.
enum class Leave { End, Jump, Judge, Restart };

// The scripts that leaving a script by `how` at the line `line` (after its
// tokens were replaced) starts next: a jump the name in its line, a
// judgement the ending `score` earns, or both endings when no score is
// given, a new game the opening, the end nothing.
QStringList successors(Leave how, const QString& line, std::optional<short> score = std::nullopt);

}  // namespace story

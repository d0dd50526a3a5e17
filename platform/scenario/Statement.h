#pragma once
// The syntax tree: one node type per statement, each knowing the file and line it came from.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/scenario/Expression.h"
#include "platform/scenario/Value.h"

namespace scenario {

struct Node {
    std::shared_ptr<const std::string> file;
    int line = 0;
    const std::string& fileName() const {
        static const std::string none;
        return file ? *file : none;
    }
};

// A piece of a line of text: literal text, a parameter shown by value ({name}), or a click wait
// ([l]) after which the same page goes on.
struct TextPiece {
    enum class Kind { Literal, Parameter, ClickWait };
    Kind kind = Kind::Literal;
    std::string text;  // literal text, or the parameter's name
    bool operator==(const TextPiece&) const = default;
};

// A page of narration or speech; the player reads it and taps on.
struct TextStmt : Node {
    std::vector<TextPiece> speaker;  // empty for narration
    std::vector<TextPiece> text;
};

struct ChoiceOption {
    std::vector<TextPiece> text;
    std::string target;  // label, without '*'
    std::optional<Expression> condition;
    int line = 0;
};

// A menu of consecutive choice lines; the chosen one jumps to its label.
struct ChoiceStmt : Node {
    std::vector<ChoiceOption> options;
};

struct JumpStmt : Node {
    std::string target;
    std::optional<Expression> condition;
};

// Declares a parameter; declarations are collected when the scripts load, so at run time this
// statement does nothing.
struct ParamStmt : Node {
    std::string name;
    Value start;
};

struct SetStmt : Node {
    std::string name;
    Expression value;
};

struct BackgroundStmt : Node {
    std::string picture;  // empty: clear the background
    float fade = 0;
};

struct ShowStmt : Node {
    std::string id;
    std::string picture;
    std::optional<float> x;  // horizontal place, 0 (left edge) to 1 (right edge)
    float fade = 0;
};

struct HideStmt : Node {
    std::string id;  // empty: every character
    float fade = 0;
};

struct MusicStmt : Node {
    std::string name;  // empty: stop the music
    float fade = 0;
    bool loop = true;
};

struct SoundStmt : Node {
    std::string name;
};

struct WaitStmt : Node {
    float seconds = 0;
};

// Hands a command to the game: a name, an argument and the wait flag's start value.
struct SendMessageStmt : Node {
    std::string name;
    std::string argument;
    bool wait = false;
};

// Holds the script until the game raises the custom input trigger.
struct WaitInputStmt : Node {};

struct EndStmt : Node {};

using Statement = std::variant<TextStmt, ChoiceStmt, JumpStmt, ParamStmt, SetStmt, BackgroundStmt,
                               ShowStmt, HideStmt, MusicStmt, SoundStmt, WaitStmt, SendMessageStmt,
                               WaitInputStmt, EndStmt>;

inline const Node& NodeOf(const Statement& s) {
    return std::visit([](const auto& n) -> const Node& { return n; }, s);
}

}  // namespace scenario

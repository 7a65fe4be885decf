#pragma once
// The script harness: drives a game from commands, one a line, '#' starts a comment.
//
//   frames N | seconds S | click NAME | press KEY | hold KEY N | slider NAME VALUE
//   type NAME TEXT | timescale X | set state CLASS FIELD VALUE | restart | screenshot FILE.png
//   quit
//   print state [CLASS] | pref KEY | active NAME | text NAME | field OBJECT TYPE NAME
//         | transform NAME | scene | quality | log
//
// `print` writes one line "WHAT ARGS = <JSON>". A bad command names its line and the run
// ends with status 2.
#include <iosfwd>
#include <string>

namespace app {

class Game;

class Harness {
public:
    Harness(Game& game, std::ostream& out, std::ostream& err) : game_(game), out_(out), err_(err) {}
    // Runs the script; returns the process exit status.
    int Run(std::istream& script, const std::string& name);

private:
    Game& game_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace app

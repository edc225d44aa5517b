#pragma once
// novel-tool check: the static checks of a built game and its route
// explorer. Everything is read from the game folder as the engine reads it;
// places are "file:line" from the line maps the builder writes.
//
// Static checks: every picture, sound, voice, movie, hit map and LS target a
// command names is in its archive; labels and load points start a command;
// SELMAKE / SELRUN counts agree and each choice has its region in the hit map.
//
// Route explorer: the story is walked from START command by command with the
// engine's own scenario reader (variables, IF, JP, ONJP, CMPSTR, LS), and at
// every choice (SELRUN in the message window, SELECT on the select screen)
// the walk forks: its state (scenario, position, variables) is copied and
// each answer is tried. Commands that need no decision (pictures, text,
// sound) only have their names checked. Walks are bounded by the number of
// choices on one route, of routes and of commands per route, and optionally
// by time; within the bounds the result depends on the game alone, so the
// same game always gives the same report.
//
// With `play`, each route that reached an ending is then played in the
// engine itself (RoutePlayer.h) from the start, on the virtual clock, with
// the walk's answers clicked at each choice; every error report the engine
// makes on the way is a fault of that route.

#include <string>
#include <vector>

namespace gamecheck {

struct CheckOptions {
    std::string game;            // the game folder
    std::string start = "START"; // the first scenario
    int maxChoices = 64;         // choices on one route
    int maxRoutes = 20000;       // routes walked in all
    int maxSteps = 200000;       // commands on one route
    int maxSeconds = 0;          // time for the walk; 0: no limit (a cut walk says so)
    bool play = false;           // also play every route to its end in the engine
    int playFrames = 20000;      // frames a played route may take
    int maxPlayed = 64;          // routes played at most
};

struct Finding {
    std::string place;    // "file:line"
    std::string message;
};

struct CheckReport {
    std::vector<Finding> faults;       // what will go wrong in the game
    std::vector<Finding> unreached;    // commands and labels no route reaches
    struct Ending {
        std::string place;             // where the routes end
        std::string branch;            // the last branch taken to get there
        int routes = 0;
        std::string example;           // answers of one route, "0 1"
    };
    std::vector<Ending> endings;
    int routes = 0;
    int choices = 0;
    int commands = 0;
    int played = 0;                    // routes played in the engine
    bool cut = false;                  // a bound was reached
    std::vector<std::string> notes;
};

bool CheckGame(const CheckOptions& options, CheckReport& report, std::string& error);
std::string FormatReport(const CheckReport& report);

}  // namespace gamecheck

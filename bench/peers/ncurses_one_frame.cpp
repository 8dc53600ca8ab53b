// The least a full-screen ncurses program does before its first frame: set
// up the terminal, draw one frame (a box with a title and a line of text),
// and leave. The start-up benchmark runs it beside orvello's first frame.

#include <ncurses.h>

int main() {
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    box(stdscr, 0, 0);
    mvaddstr(0, 2, " one frame ");
    mvaddstr(1, 2, "talo  house, home");
    refresh();
    endwin();
    return 0;
}

#pragma once
// Values for the shapes the toolkit draws: an area of the screen and the colours of a menu
// or a list. Positions are 1-based rows and columns, both corners inside the area.

struct Rect {
    int top = 1;
    int left = 1;
    int bottom = 25;
    int right = 80;
};

// A menu's colours: its items, the labels, the chosen item and the hot-key letters.
struct MenuColours {
    int normalFg, normalBg, labelFg, selectedFg, selectedBg, hotFg;
};

// A list's colours: its rows, the selected row, the hot-key letters and the scroll bar.
struct ListColours {
    int normalFg, normalBg, selectedFg, selectedBg, hotFg, barFg, barBg;
};

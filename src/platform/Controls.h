#pragma once

class QLabel;
class QWidget;

// The windows' font: "MS Sans Serif", 11 pixels high (8 points at 96 dpi), or
// what the platform puts in its place.
void SetFormFont(QWidget *form);

// Lets a label show its whole caption in the platform's font: it grows to the
// right up to `room` pixels, and past that its font shrinks a little.
void FitLabel(QLabel *label, int room);

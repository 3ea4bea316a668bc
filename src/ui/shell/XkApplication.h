// The application's answers to the keyboard modifiers of a gesture: which
// keys ask a drag to copy, to move or for its menu, which snap and which
// resize proportionally or about the centre.
#pragma once

#include <Qt>

class XkApplication
{
public:
    static bool DnDCopy(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::AltModifier); }
    static bool DnDMove(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::ControlModifier); }
    // Meta stands for the click that a one-button mouse uses as a right
    // click.
    static bool DnDContext(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::MetaModifier); }
    static bool MoveSnap(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::ShiftModifier); }
    static bool ResizeProportional(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::ShiftModifier); }
    static bool ResizeCenter(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::AltModifier); }
    // No modifier inverts grid snapping.
    static bool ToggleGrid(Qt::KeyboardModifiers) { return false; }
};

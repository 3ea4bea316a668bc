// The names and numbers of the view part's tag registry that diagram
// elements write and read: the closed element's attributes and children.
#pragma once

#include "kernel/storage/XkTags.h"

namespace XkViewTags {

// Attributes of every closed element's own element.
constexpr XkTag c_AutoSize = 124;
constexpr XkTag c_Shape = 103;
constexpr XkTag c_HasShadow = 123;
// The elements whose attributes closed elements share: they register
// under it as their super context.
constexpr XkTag c_ClosedElementSuper = 16390;
// The list of the shape types of older files.
constexpr XkTag c_ShapeTypeList = 16391;

// Children and their attributes.
constexpr XkTag c_ShapeElement = 6050;
constexpr XkTag c_MarginsElement = 6070;
constexpr XkTag c_MarginLeft = 700;
constexpr XkTag c_MarginRight = 701;
constexpr XkTag c_MarginTop = 702;
constexpr XkTag c_MarginBottom = 703;
constexpr XkTag c_LocationElement = 44;
constexpr XkTag c_Left = 100;
constexpr XkTag c_Top = 101;
constexpr XkTag c_Width = 87;
constexpr XkTag c_Height = 88;
constexpr XkTag c_FillElement = 40;
constexpr XkTag c_FillStyle = 6075;
constexpr XkTag c_FgColour = 6046;
constexpr XkTag c_BgColour = 22;
constexpr XkTag c_LineElement = 41;
constexpr XkTag c_LineStyle = 42;
constexpr XkTag c_Colour = 32;

// Registers the names above; an element class registers its own tag with
// c_ClosedElementSuper as its super context.
void RegisterClosedElementTags(XkTags& tags);

} // namespace XkViewTags

// Action ids of the context menus and the action maps that objects fill.
//
// An id packs four fields into 32 bits:
//   bits 28-30  kind: 0x1 opens a submenu, 0x2 is a toggle (check mark),
//               0x4 is custom (the object supplies the entries); bit 31 is 0
//   bits 14-27  menu: 0x3FFF for the top level of the context menu, else the
//               low 14 bits of the action that opens the submenu
//   bits 7-13   group inside the menu; groups are separated by a line
//   bits 0-6    item: the position inside the group
#pragma once

#include "foundation/XkSimpleType.h"

#include <QtGlobal>
#include <map>

class XkActionId
{
public:
    static constexpr quint32 c_SubmenuKind = 0x1;
    static constexpr quint32 c_ToggleKind = 0x2;
    static constexpr quint32 c_CustomKind = 0x4;
    static constexpr quint32 c_TopLevelMenu = 0x3FFF;

    constexpr XkActionId(quint32 value = 0) noexcept
        : m_Value(value)
    { }

    static constexpr XkActionId Make(quint32 kind, quint32 menu, quint32 group, quint32 item) noexcept
    {
        return XkActionId(((kind & 0x7) << 28) | ((menu & 0x3FFF) << 14) | ((group & 0x7F) << 7) | (item & 0x7F));
    }
    // The id of entry index of a custom submenu, made when the menu is built:
    // the custom kind alone, in the menu of the custom action.
    static constexpr XkActionId CustomEntry(XkActionId customAction, quint32 index) noexcept
    {
        return XkActionId((c_CustomKind << 28) | (customAction.LowBits() << 14) | (index & 0x3FFF));
    }

    constexpr operator quint32() const noexcept { return m_Value; }
    constexpr quint32 Value() const noexcept { return m_Value; }
    constexpr quint32 Kind() const noexcept { return (m_Value >> 28) & 0x7; }
    constexpr quint32 Menu() const noexcept { return (m_Value >> 14) & 0x3FFF; }
    constexpr quint32 Group() const noexcept { return (m_Value >> 7) & 0x7F; }
    constexpr quint32 Item() const noexcept { return m_Value & 0x7F; }
    // Group and item: the key of the action in a menu and in action maps.
    constexpr quint32 LowBits() const noexcept { return m_Value & 0x3FFF; }
    constexpr bool IsSubmenu() const noexcept { return (Kind() & c_SubmenuKind) != 0; }
    constexpr bool IsToggle() const noexcept { return (Kind() & c_ToggleKind) != 0; }
    constexpr bool IsCustom() const noexcept { return (Kind() & c_CustomKind) != 0; }

private:
    quint32 m_Value;
};

// Orders by group, then item: maps list their actions in menu order, and two
// ids with equal low 14 bits are one key.
struct XkActionIdLess
{
    constexpr bool operator()(XkActionId a, XkActionId b) const noexcept { return a.LowBits() < b.LowBits(); }
};

// The actions an object offers, with their state: true shown; false shown
// only if another selected object says true; indefinite forbidden when
// several objects are selected (merging removes it).
using XkActionMap = std::map<XkActionId, XkLogical, XkActionIdLess>;

// XkTokenCache: one shared token for each predefined object that the system
// itself writes into definitions - separators, brackets, reserved words,
// operators, built-in types, the logical and error constants and a few
// functions - so that the token lists' adders need not make a new one each
// time. Built once per model by its symbol table.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/language/XkToken.h"

class XkSymbolTable;

class XkTokenCache
{
public:
    static constexpr int c_SlotCount = 85;

    // The slots, named after the token-list adders that use them.
    enum Slot
    {
        BarSlot = 0,
        RowSlot = 1,
        KeySlot = 2,
        ListSepSlot = 3,
        LeftParSlot = 4,
        RightParSlot = 5,
        LeftBraceSlot = 6,
        RightBraceSlot = 7,
        LeftBracketSlot = 8,
        RightBracketSlot = 9,
        ToSlot = 10,
        StepSlot = 11,
        IntervalsSlot = 12,
        PointsSlot = 13,
        StagesSlot = 14,
        LockedSlot = 15,
        MutableSlot = 16,
        TemplateSlot = 17,
        FunctionSlot = 18,
        OptionalSlot = 19,
        InSlot = 20,
        ColonSlot = 21,
        ReturnSlot = 22,
        OutSlot = 23,
        GridSlot = 24,
        AtSlot = 25,
        AsSlot = 26,
        CloneSlot = 27,
        OriginalSlot = 28,
        InflowSlot = 29,
        OutflowSlot = 30,
        AdditiveSlot = 31,
        LinearSlot = 32,
        SubsetSlot = 33,
        FlowSlot = 34,
        StockSlot = 35,
        DefaultSlot = 36,
        DimensionSlot = 37,
        MixedSlot = 38,
        IntegerSlot = 39,
        RealSlot = 40,
        StringSlot = 41,
        LogicalSlot = 42,
        ErrorSlot = 43,
        PlusSlot = 44,
        PowerSlot = 45,
        MinusSlot = 46,
        MultiplySlot = 47,
        DivideSlot = 48,
        FactorialSlot = 49,
        EmptySlot = 50,
        InfinitySlot = 51,
        IndefiniteSlot = 52,
        FalseSlot = 53,
        TrueSlot = 54,
        NullErrorSlot = 55,
        DivZeroErrorSlot = 56,
        ValueErrorSlot = 57,
        RefErrorSlot = 58,
        NameErrorSlot = 59,
        NumErrorSlot = 60,
        NAErrorSlot = 61,
        UnitErrorSlot = 62,
        DimErrorSlot = 63,
        EqualSlot = 64,
        LessOrEqualSlot = 65,
        IdenticalSlot = 66,
        QuestionSlot = 67,
        IfSlot = 68,
        ThenSlot = 69,
        ElseSlot = 70,
        ExceptSlot = 71,
        EndifSlot = 72,
        DateSlot = 73,
        TimeSlot = 74,
        ImplTimeSlot = 75,
        BackHistSlot = 76,
        ForwHistSlot = 77,
        DiscrHistSlot = 78,
        MutatedSlot = 79,
        ExtraSlot = 80,
        RedefineSlot = 81,
        RedimSlot = 82,
        DataSlot = 83,
        LevelSlot = 84,
    };

    // The kind of predefined object a slot names.
    enum ObjectKind
    {
        ReservedWord,
        BuiltInFunction,
        BuiltInType,
        BuiltInVariable,
    };
    struct SlotObject
    {
        ObjectKind kind;
        int id;
    };
    // What each slot names, in slot order.
    static const SlotObject c_Objects[c_SlotCount];

    // A name token for the predefined object of every slot. A slot whose
    // object the model lacks stays empty.
    explicit XkTokenCache(const XkSymbolTable& table);
    // Releases the slots from the last to the first; a token still used
    // elsewhere stays alive through its other references.
    ~XkTokenCache();
    XkTokenCache(const XkTokenCache&) = delete;
    XkTokenCache& operator=(const XkTokenCache&) = delete;

    // The representation in a slot, or null.
    XkToken::RToken* At(int slot) const { return slot >= 0 && slot < c_SlotCount ? m_Slots[slot].Get() : nullptr; }
    // A token sharing the slot's representation; a null token for an empty
    // slot.
    XkToken Token(int slot, const XkToken::WhiteSpaceAndAttrib& space) const;

private:
    XkPtr<XkToken::RToken> m_Slots[c_SlotCount];
};

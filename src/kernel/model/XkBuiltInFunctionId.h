// XkBuiltInFunctionIds: the ids of the built-in functions that the compiler
// and the definitions reach by number (the slots of the model's function
// table). Kept apart from the function objects (XkBuiltInFunction, in the
// functions layer) so that the layers beneath can test a function token's id.
#pragma once

struct XkBuiltInFunctionIds
{
    enum FunctionId
    {
        AtId = 2,
        AddId = 28,
        SubtractId = 29,
        MultiplyId = 30,
        DivideId = 31,
        PowerId = 37,
        AbsId = 40,
        FactorialId = 58,
        EqualId = 114,
        UnequalId = 115,
        LessId = 116,
        LessOrEqualId = 117,
        GreaterId = 118,
        GreaterOrEqualId = 119,
        IfId = 123,
        AndId = 124,
        NotId = 125,
        OrId = 126,
        XOrId = 127,
        MidId = 269,
        SpaceMultiplyId = 345,
        NameId = 362,
        TextId = 363,
        CellId = 400,
        ObjectIdId = 404,
    };
};

// The entry of a profile operation as the operation reads it: the argument
// count behind the operation pointer, then the owned result array, whose one
// dimension is the type the profile runs over.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/functions/profile/XkProfileKinds.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

#include <algorithm>

namespace XkProfile {

constexpr int c_ArgumentCountAt = 8;
constexpr int c_ResultAt = 12;

template <class U> struct ShapeFrame
{
    explicit ShapeFrame(XkFunction::RuntimeContext& runtime)
        : context(runtime)
        , argc(runtime.Operand<int32_t>(c_ArgumentCountAt))
        , result(runtime.Owned<XkFunction::OpCodes::OwnedValueObject>(c_ResultAt)->Value())
    {
        if (result.IsNull())
            return;
        dimensions = result->Dimensions();
        out = static_cast<U*>(result->AddressCompact());
        if (dimensions.Count() == 1) {
            x = &dimensions->At(0).UsedKeysAsType();
            n = std::min(x->Cardinality(), result->CompactElementCount());
        }
    }

    // Pushes the result's elements and answers the entry size.
    int32_t Push(int32_t entrySize)
    {
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(out));
        return entrySize;
    }

    XkFunction::RuntimeContext& context;
    const int argc;
    const XkValue& result;
    XkDimensions dimensions;
    const XkType* x = nullptr;
    U* out = nullptr;
    int n = 0;
};

} // namespace XkProfile

// Token writers that the types share: a unit's tokens and a number followed
// by its unit, as type and value texts write them.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/language/XkToken.h"

class XkTokenlist;
class XkUnit;

namespace XkTypeText {
// The unit as written (its terms by name, with powers other than 1);
// nothing for a unit without terms.
void UnitTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkUnit& unit);
// The number x (in base units) written in the unit's terms, followed by the
// unit's tokens after one space.
void UnitValueTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkUnit& unit, XkReal x);
// The display value of a stored real: (x - offset) / scale, except that an
// empty-coded x stays as it is.
XkReal DisplayValue(const XkUnit& unit, XkReal x);
} // namespace XkTypeText

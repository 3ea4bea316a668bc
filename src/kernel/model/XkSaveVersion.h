// XkSaveVersion: whether definitions can be written in an older store
// version - the reserved words and built-in functions each version knows.
#pragma once

#include <QString>

class XkTokens;

class XkSaveVersion
{
public:
    // The store version this build writes.
    static constexpr unsigned c_CurrentVersion = 99;
    // Versions up to this one can no longer be written.
    static constexpr unsigned c_LastObsoleteVersion = 42;
    // Versions up to this one keep the equations as text.
    static constexpr unsigned c_LastEquationsTextVersion = 79;

    // The first store version that reads the reserved word, or the built-in
    // function, with this id; 0 when every version does. "name" and the text
    // function with five or more parameters are answered by
    // FirstVersionOfLongCall.
    static unsigned FirstVersionOfKeyword(int keywordId);
    static unsigned FirstVersionOfFunction(int functionId);
    static unsigned FirstVersionOfLongCall(int functionId);
};

// Whether every reserved word and function the tokens name is known to the
// store version. On the first that is not, the reason names the object whose
// definition holds the tokens and the word (both in the model's current
// language) and the answer is false. An empty sequence passes.
bool UsingLegalTokens(const XkTokens& tokens, unsigned version, QString& reason);

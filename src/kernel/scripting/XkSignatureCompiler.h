// SignatureCompiler: reads one signature text of a script function into the
// signature record that built-in functions use too.
#pragma once

#include "kernel/compiler/XkFunctionSignatures.h"

#include <QString>

// The notation: an optional "right", then a function form
//   _ : result            _ ( a : kind , b[] = 0 , ... ) : result
// or an operator form with the function mark between its arguments
//   _~ x : scalar : scalar      x : scalar _+ y : scalar : scalar
//   x : scalar _! : scalar
// The character right after "_" gives the operator's precedence (one of
// "|&~=<+*_^!", 1 to 10; 11 without one). Kinds and results are the words
// scalar, array, type and object. Each "..." makes one more of the last
// arguments repeat.
class SignatureCompiler
{
public:
    enum TokenKind
    {
        EndToken,
        InvalidToken,
        FunctionMarkToken,
        ColonToken,
        EqualsToken,
        CommaToken,
        OpenToken,
        CloseToken,
        ArrayMarkToken,
        RepetitionToken,
        NameToken,
        NumberToken,
        ScalarKeyword,
        ArrayKeyword,
        TypeKeyword,
        ObjectKeyword,
        RightKeyword,
    };

    struct Token
    {
        TokenKind kind = EndToken;
        int start = 0;
        int end = 0;
    };

    // The lexer over one text.
    class Parser
    {
    public:
        explicit Parser(const QString& text);
        Token GetToken();
        // The precedence of the last function mark read.
        XkFunctionSignatures::PrecedenceType MarkPrecedence() const { return m_MarkPrecedence; }
        QString Text(const Token& token) const { return m_Text.mid(token.start, token.end - token.start); }

    private:
        void BeginToken();
        QChar Current() const { return m_Position < m_Text.size() ? m_Text[m_Position] : QChar(); }
        bool AtEnd() const { return m_Position >= m_Text.size(); }

        QString m_Text;
        int m_TokenStart = 0;
        int m_Position = 0;
        XkFunctionSignatures::PrecedenceType m_MarkPrecedence = XkFunctionSignatures::c_FunctionPrecedence;
    };

    // Reads the whole text; Error() is empty when it was accepted.
    explicit SignatureCompiler(const QString& text);

    const QString& Error() const { return m_Error; }
    const XkFunctionSignatures::Signature& Signature() const { return m_Signature; }

private:
    void Next() { m_Token = m_Lexer.GetToken(); }
    // Each production starts at the current token and leaves the token after
    // what it read current; a token that does not fit is thrown.
    void Parse();
    void ParseParlist();
    void ParseReqArg();
    void ParseOptArg(XkFunctionSignatures::Argument& argument);
    void ParseResult();
    void Expect(TokenKind kind);
    static bool KindWord(TokenKind kind, XkFunctionSignatures::ValueSpec& spec);

    Parser m_Lexer;
    Token m_Token;
    XkFunctionSignatures::Signature m_Signature;
    QString m_Error;
    int m_Repetitions = 0;
};

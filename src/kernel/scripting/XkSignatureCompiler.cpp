// SignatureCompiler: the lexer and the recursive-descent parser of signature
// texts.
#include "kernel/scripting/XkSignatureCompiler.h"

#include <QCoreApplication>

using namespace XkFunctionSignatures;

namespace {

// The characters that may follow the function mark, by precedence 1 to 10.
constexpr char16_t c_PrecedenceCharacters[] = u"|&~=<+*_^!";
// A signature lists at most this many arguments.
constexpr int c_SignatureMaxArguments = 255;

} // namespace

SignatureCompiler::Parser::Parser(const QString& text)
    : m_Text(text)
{ }

void SignatureCompiler::Parser::BeginToken()
{
    while (!AtEnd() && Current().isSpace())
        ++m_Position;
    m_TokenStart = m_Position;
}

SignatureCompiler::Token SignatureCompiler::Parser::GetToken()
{
    BeginToken();
    Token token;
    token.start = m_TokenStart;
    const auto finish = [&](TokenKind kind) {
        token.kind = kind;
        token.end = m_Position;
        return token;
    };
    if (AtEnd())
        return finish(EndToken);
    const QChar first = Current();
    ++m_Position;
    switch (first.unicode()) {
    case u'_': {
        m_MarkPrecedence = c_FunctionPrecedence;
        if (!AtEnd()) {
            const std::u16string_view characters(c_PrecedenceCharacters);
            const size_t at = characters.find(Current().unicode());
            if (at != std::u16string_view::npos) {
                m_MarkPrecedence = PrecedenceType(at + 1);
                ++m_Position;
            }
        }
        return finish(FunctionMarkToken);
    }
    case u':':
        return finish(ColonToken);
    case u'=':
        return finish(EqualsToken);
    case u',':
        return finish(CommaToken);
    case u'(':
        return finish(OpenToken);
    case u')':
        return finish(CloseToken);
    case u'[':
        if (Current() != u']')
            return finish(InvalidToken);
        ++m_Position;
        return finish(ArrayMarkToken);
    case u'.': {
        int dots = 1;
        while (Current() == u'.') {
            ++m_Position;
            ++dots;
        }
        return finish(dots == 3 ? RepetitionToken : InvalidToken);
    }
    default:
        break;
    }
    if (first.isLetter()) {
        while (!AtEnd() && (Current().isLetterOrNumber() || Current() == u'#'))
            ++m_Position;
        static const struct
        {
            const char16_t* word;
            TokenKind kind;
        } keywords[] = { { u"scalar", ScalarKeyword }, { u"array", ArrayKeyword }, { u"type", TypeKeyword },
            { u"object", ObjectKeyword }, { u"right", RightKeyword } };
        const QStringView word = QStringView(m_Text).mid(m_TokenStart, m_Position - m_TokenStart);
        for (const auto& keyword : keywords) {
            if (word == QStringView(keyword.word))
                return finish(keyword.kind);
        }
        return finish(NameToken);
    }
    if (first.isDigit()) {
        while (!AtEnd()
            && (Current().isDigit() || Current() == u'.' || Current() == u'-' || Current() == u'e'
                || Current() == u'E'))
            ++m_Position;
        return finish(NumberToken);
    }
    return finish(InvalidToken);
}

SignatureCompiler::SignatureCompiler(const QString& text)
    : m_Lexer(text)
{
    try {
        Parse();
    } catch (const Token& token) {
        m_Error = QCoreApplication::translate("SignatureCompiler", "Unexpected token: %1").arg(m_Lexer.Text(token));
    }
}

void SignatureCompiler::Expect(TokenKind kind)
{
    if (m_Token.kind != kind)
        throw m_Token;
    Next();
}

bool SignatureCompiler::KindWord(TokenKind kind, ValueSpec& spec)
{
    switch (kind) {
    case ScalarKeyword:
        spec = { AnyKind, ScalarShape };
        return true;
    case ArrayKeyword:
        spec = { AnyKind, ArrayShape };
        return true;
    case TypeKeyword:
        spec = { TypeKind, ScalarShape };
        return true;
    case ObjectKeyword:
        spec = { AnyKind, ReferenceShape };
        return true;
    default:
        return false;
    }
}

void SignatureCompiler::Parse()
{
    Next();
    if (m_Token.kind == RightKeyword) {
        m_Signature.associativity = 1;
        Next();
    }
    if (m_Token.kind == NameToken) {
        ParseReqArg();
        if (m_Token.kind != FunctionMarkToken)
            throw m_Token;
        m_Signature.precedence = m_Lexer.MarkPrecedence();
        Next();
        if (m_Token.kind == ColonToken) {
            m_Signature.position = PostfixPosition;
        } else if (m_Token.kind == NameToken) {
            m_Signature.position = InfixPosition;
            ParseReqArg();
        } else {
            throw m_Token;
        }
    } else if (m_Token.kind == FunctionMarkToken) {
        m_Signature.precedence = m_Lexer.MarkPrecedence();
        Next();
        if (m_Token.kind == ColonToken) {
            m_Signature.position = FunctionPosition;
        } else if (m_Token.kind == OpenToken) {
            m_Signature.position = FunctionPosition;
            Next();
            ParseParlist();
        } else {
            m_Signature.position = PrefixPosition;
            ParseReqArg();
        }
    } else {
        throw m_Token;
    }
    Expect(ColonToken);
    ParseResult();
    if (m_Token.kind != EndToken)
        throw m_Token;
}

void SignatureCompiler::ParseParlist()
{
    if (m_Token.kind == CloseToken) {
        Next();
        return;
    }
    ParseReqArg();
    while (m_Token.kind == CommaToken) {
        Next();
        if (m_Token.kind == RepetitionToken) {
            if (++m_Repetitions > int(m_Signature.arguments.size()))
                throw m_Token;
            m_Signature.repeatIndex = int32_t(m_Signature.arguments.size()) - m_Repetitions;
            Next();
        } else if (m_Repetitions > 0) {
            throw m_Token;
        } else {
            ParseReqArg();
        }
    }
    Expect(CloseToken);
}

void SignatureCompiler::ParseReqArg()
{
    if (m_Token.kind != NameToken || m_Signature.arguments.size() >= c_SignatureMaxArguments)
        throw m_Token;
    Argument argument;
    argument.nameText = m_Lexer.Text(m_Token);
    Next();
    if (m_Token.kind == ColonToken) {
        Next();
        if (!KindWord(m_Token.kind, argument.spec))
            throw m_Token;
    } else if (m_Token.kind != ArrayMarkToken) {
        throw m_Token;
    } else {
        argument.spec = { AnyKind, ArrayShape };
    }
    Next();
    ParseOptArg(argument);
    m_Signature.arguments.append(argument);
}

void SignatureCompiler::ParseOptArg(Argument& argument)
{
    // A default is kept as text only: the argument stays required.
    if (m_Token.kind != EqualsToken)
        return;
    Next();
    if (m_Token.kind != NameToken && m_Token.kind != NumberToken)
        throw m_Token;
    argument.defaultText = m_Lexer.Text(m_Token);
    Next();
}

void SignatureCompiler::ParseResult()
{
    if (!KindWord(m_Token.kind, m_Signature.result))
        throw m_Token;
    Next();
}

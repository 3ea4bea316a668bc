// XkFlatZarnEquationParser: the line-by-line splitter of flat equations texts.
#include "kernel/language/XkFlatZarnEquationParser.h"

#include "foundation/XkException.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

constexpr char16_t c_FlatEquationLeftSingleQuote = 0x2018;
constexpr char16_t c_FlatEquationRightSingleQuote = 0x2019;
constexpr char16_t c_FlatEquationLowSingleQuote = 0x201A;
constexpr char16_t c_FlatEquationLeftDoubleQuote = 0x201C;
constexpr char16_t c_FlatEquationRightDoubleQuote = 0x201D;
constexpr char16_t c_FlatEquationLowDoubleQuote = 0x201E;
constexpr char16_t c_FlatEquationLeftGuillemet = 0x00AB;
constexpr char16_t c_FlatEquationRightGuillemet = 0x00BB;
constexpr char16_t c_FlatEquationSoftHyphen = 0x00AD;
constexpr char16_t c_FlatEquationPerMille = 0x2030;

QString FlatEquationMessage(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

QChar FlatEquationMatchingOpening(QChar closing)
{
    switch (closing.unicode()) {
    case ')':
        return QLatin1Char('(');
    case ']':
        return QLatin1Char('[');
    default:
        return QLatin1Char('{');
    }
}

} // namespace

XkFlatZarnEquationParser::XkFlatZarnEquationParser(QTextStream& stream)
    : Stream(&stream)
{ }

XkFlatZarnEquationParser::~XkFlatZarnEquationParser() = default;

void XkFlatZarnEquationParser::Parse()
{
    while (!Stream->atEnd() && Stream->status() == QTextStream::Ok) {
        FetchLine();
        ParseLine();
    }
    if (!Brackets.isEmpty())
        ThrowUnmatchedOpeningPar(Brackets.first());
    if (!Line.isEmpty()) {
        if (!Equation.isEmpty())
            Equation += QLatin1Char('\n') + Line;
        else if (!Line.trimmed().isEmpty())
            Equation = Line;
    }
    if (Equation.isEmpty())
        return;
    if (EqualsColumn == 0)
        ThrowNotAnEquation();
    Process(Equation, EqualsColumn);
    Equation.clear();
}

void XkFlatZarnEquationParser::FetchLine()
{
    if (Stream->atEnd() || Stream->status() != QTextStream::Ok) {
        Line.clear();
        if (!Brackets.isEmpty())
            ThrowUnmatchedOpeningPar(Brackets.first());
        return;
    }
    ++LineNumber;
    if (LineNumber > 1) {
        // A blank line (white space only) before the first equation starts
        // nothing, as an empty one does.
        if (!Equation.isEmpty())
            Equation += QLatin1Char('\n') + Line;
        else if (!Line.trimmed().isEmpty())
            Equation = Line;
    }
    Column = 0;
    Line = Stream->readLine();
}

void XkFlatZarnEquationParser::ParseLine()
{
    const unsigned int pendingEquals = EqualsColumn;
    if (!LineStartNewEquation()) {
        ParseTailLine();
        return;
    }
    if (Equation.isEmpty())
        return;
    if (pendingEquals == 0)
        ThrowNotAnEquation();
    Process(Equation, pendingEquals);
    Equation.clear();
}

bool XkFlatZarnEquationParser::LineStartNewEquation()
{
    const auto no = [this] {
        Column = 0;
        return false;
    };
    if (!Brackets.isEmpty())
        return no();
    bool nameSeen = false;
    bool prefixMayFollow = true;
    bool unitLike = false;
    for (; Column < unsigned(Line.size()); ++Column) {
        const QChar character = Line[Column];
        const char16_t code = character.unicode();
        if (character.isSpace())
            continue;
        if (code == '\'') {
            GetQuoted(QLatin1Char('\''));
            nameSeen = true;
            prefixMayFollow = false;
        } else if (code == c_FlatEquationLeftSingleQuote || code == c_FlatEquationLowSingleQuote) {
            GetQuoted(QChar(c_FlatEquationRightSingleQuote));
            nameSeen = true;
            prefixMayFollow = false;
        } else if (code == '_' && prefixMayFollow) {
            GetQuoted(QLatin1Char('_'));
            prefixMayFollow = false;
        } else if (code == '_' || code == c_FlatEquationSoftHyphen) {
            prefixMayFollow = false;
        } else if (code == '&') {
            prefixMayFollow = true;
            unitLike = false;
        } else if (code == '%' || code == c_FlatEquationPerMille) {
            if (nameSeen)
                return no();
            nameSeen = true;
            unitLike = true;
        } else if (code >= '0' && code <= '9') {
            if (!nameSeen || unitLike)
                return no();
            prefixMayFollow = false;
        } else if (character.isLetter()) {
            if (unitLike)
                return no();
            nameSeen = true;
            prefixMayFollow = false;
        } else if (character.category() == QChar::Symbol_Currency) {
            if (unitLike)
                return no();
            nameSeen = true;
            unitLike = true;
        } else if (code == '=' && nameSeen) {
            EqualsColumn = Column;
            ++Column;
            ParseTailLine();
            return true;
        } else
            return no();
    }
    return no();
}

void XkFlatZarnEquationParser::ParseTailLine()
{
    for (; Column < unsigned(Line.size()) && !Line[Column].isNull(); ++Column) {
        switch (Line[Column].unicode()) {
        case '"':
        case '\'':
            GetQuoted(Line[Column]);
            break;
        case c_FlatEquationLeftSingleQuote:
        case c_FlatEquationLowSingleQuote:
            GetQuoted(QChar(c_FlatEquationRightSingleQuote));
            break;
        case c_FlatEquationLeftDoubleQuote:
        case c_FlatEquationRightDoubleQuote:
        case c_FlatEquationLowDoubleQuote:
            GetQuoted(QChar(c_FlatEquationRightDoubleQuote));
            break;
        case c_FlatEquationLeftGuillemet:
            GetQuoted(QChar(c_FlatEquationRightGuillemet));
            break;
        case '(':
        case '[':
        case '{':
            OpenPar();
            break;
        case ')':
        case ']':
        case '}':
            ClosePar();
            break;
        case ';':
            if (Brackets.isEmpty())
                ThrowUnexpected();
            break;
        default:
            break;
        }
    }
}

void XkFlatZarnEquationParser::GetQuoted(QChar closing)
{
    const unsigned int opening = Column;
    for (++Column; !At(Column).isNull(); ++Column) {
        if (At(Column) != closing)
            continue;
        if (At(Column + 1) != closing)
            return;
        ++Column; // a doubled closing character belongs to the text
    }
    ThrowUnmatchedOpeningQuote(Line[opening], opening);
}

void XkFlatZarnEquationParser::OpenPar()
{
    Brackets.prepend(ParInfo { LineNumber, Column + 1, Line[Column] });
}

void XkFlatZarnEquationParser::ClosePar()
{
    if (Brackets.isEmpty())
        ThrowUnmatchedClosingPar();
    const ParInfo bracket = Brackets.takeFirst();
    if (bracket.Bracket != FlatEquationMatchingOpening(Line[Column]))
        ThrowUnmatchedOpeningPar(bracket);
}

void XkFlatZarnEquationParser::ThrowUnmatchedOpeningQuote(QChar opening, unsigned int position) const
{
    throw XkUserException(FlatEquationMessage("Line %1: Unmatched opening %3 at position %2.")
                              .arg(QString::number(LineNumber), QString::number(position), QString(opening)));
}

void XkFlatZarnEquationParser::ThrowUnmatchedClosingPar() const
{
    throw XkUserException(
        FlatEquationMessage("Line %1: Closing parenthesis %3 without corresponding opening parenthesis at position %2.")
            .arg(QString::number(LineNumber), QString::number(Column + 1), QString(Line[Column])));
}

void XkFlatZarnEquationParser::ThrowUnmatchedOpeningPar(const ParInfo& bracket) const
{
    throw XkUserException(
        FlatEquationMessage("Line %1: Unmatched opening parenthesis %3 at position %2.")
            .arg(QString::number(bracket.LineNumber), QString::number(bracket.Position), QString(bracket.Bracket)));
}

void XkFlatZarnEquationParser::ThrowUnexpected() const
{
    throw XkUserException(FlatEquationMessage("Line %1: Unexpected %3 at position %2.")
                              .arg(QString::number(LineNumber), QString::number(Column), QString(Line[Column])));
}

void XkFlatZarnEquationParser::ThrowNotAnEquation() const
{
    throw XkUserException(FlatEquationMessage("Line %1: Missing '=' in equation").arg(QString::number(LineNumber)));
}

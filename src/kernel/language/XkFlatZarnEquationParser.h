// XkFlatZarnEquationParser: splits a flat equations text (one equation per
// object: names, "=", a definition that may run over several lines) into
// equations, without understanding the expression language.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

class QTextStream;

// A line begins a new equation when no bracket is open and it starts with a
// left-hand side of names followed by "="; every other line continues the
// pending equation. Quotes are tracked so that brackets and ";" inside them
// do not count; quotes never span lines, brackets may. Errors raise
// XkUserException; equations handed to Process before stay processed.
class XkFlatZarnEquationParser
{
public:
    struct ParInfo
    {
        unsigned int LineNumber = 0; // line of the bracket, the first line being 1
        unsigned int Position = 0; // its index in the line plus 1
        QChar Bracket;
    };

    // The stream is not owned.
    explicit XkFlatZarnEquationParser(QTextStream& stream);
    XkFlatZarnEquationParser(const XkFlatZarnEquationParser&) = delete;
    XkFlatZarnEquationParser& operator=(const XkFlatZarnEquationParser&) = delete;
    virtual ~XkFlatZarnEquationParser();

    // Reads the whole stream and hands every equation to Process, in order.
    void Parse();

protected:
    // One complete equation (its lines joined with "\n") and the index of
    // its "=" in its first line.
    virtual void Process(const QString& equation, unsigned int equalsColumn) = 0;

    void FetchLine();
    void ParseLine();
    bool LineStartNewEquation();
    void ParseTailLine();
    // The opening character is at Column; leaves Column on the closing one.
    void GetQuoted(QChar closing);
    void OpenPar();
    void ClosePar();

    [[noreturn]] void ThrowUnmatchedOpeningQuote(QChar opening, unsigned int position) const;
    [[noreturn]] void ThrowUnmatchedClosingPar() const;
    [[noreturn]] void ThrowUnmatchedOpeningPar(const ParInfo& bracket) const;
    [[noreturn]] void ThrowUnexpected() const;
    [[noreturn]] void ThrowNotAnEquation() const;

    QList<ParInfo> Brackets; // open brackets, newest first
    QTextStream* Stream;
    QString Line;
    unsigned int Column = 0;
    unsigned int LineNumber = 0;
    // 0 while no equation has begun.
    unsigned int EqualsColumn = 0;
    QString Equation;

private:
    QChar At(unsigned int column) const { return column < unsigned(Line.size()) ? Line[column] : QChar(); }
};

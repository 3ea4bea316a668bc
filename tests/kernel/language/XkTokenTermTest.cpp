// Terms following their objects: moved and shifted grid cells with undo,
// renames, replacement and destruction of a named object, and the actual
// parameters of a component call.
#include "kernel/language/XkTokenTerm.h"

#include "foundation/XkSerializable.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkSetTokensCommand.h"

#include <gtest/gtest.h>

namespace {

using Space = XkToken::WhiteSpaceAndAttrib;

// Counts the definition-text notifications of an object.
class TokenTermTextSink : public XkNamedObjectSink
{
public:
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnDefinitionTextChanged(bool) override { ++textChanges; }
    int textChanges = 0;
};

class TokenTerm : public ::testing::Test
{
protected:
    TokenTerm()
    {
        x = t.Defined(QStringLiteral("x"));
        a = t.Defined(QStringLiteral("a"));
        b = t.Defined(QStringLiteral("b"));
    }
    ~TokenTerm() override
    {
        // The objects the tokens name go before x: drop the terms first.
        x->Def.SetTokens(XkTokens(x->Def));
        XkSerializable::c_NondiscardingDelete = m_SavedNondiscarding;
    }

    static XkToken Name(XkNamedObject* object) { return XkToken(Space::NoSpace(), *object, false); }
    XkToken Word(int id) const { return Name(t.Keyword(id)); }
    // A1-style single cell in column A (rows counted from 1, as written);
    // prefixed references are written after a variable's name.
    static XkToken Cell(int row, bool prefixed = false, int column = 0)
    {
        XkCellReference reference;
        reference.FirstRow = reference.LastRow = quint16(row - 1);
        reference.FirstColumn = reference.LastColumn = quint8(column);
        reference.Valid = true;
        reference.ReadAsA1 = true;
        reference.Unprefixed = !prefixed;
        return XkToken(Space::NoSpace(), reference);
    }
    void SetTokens(XkDefinedTestObject* owner, std::initializer_list<XkToken> list)
    {
        XkTokens tokens(owner->Def);
        for (const XkToken& token : list)
            tokens.Append(token);
        tokens.Append(XkToken::CreateEnd(Space::NoSpace()));
        owner->Def.SetTokens(tokens);
        owner->Def.SetFlag(XkDefinition::Parsed, true);
    }
    // The written rows (from 1) of x's references, 0 for an invalid one.
    std::vector<int> Rows() const
    {
        std::vector<int> rows;
        for (const XkToken& token : x->Def.GetTokens().List()) {
            if (token.Type() != XkToken::CellReferenceToken)
                continue;
            const XkCellReference reference = token.Rep()->Reference();
            rows.push_back(reference.Valid ? reference.FirstRow + 1 : 0);
        }
        return rows;
    }
    XkUndoManager& Manager() { return t.m.owner.UndoManager(); }

    XkDefinitionTestModel t;
    XkDefinedTestObject* x = nullptr;
    XkDefinedTestObject* a = nullptr;
    XkDefinedTestObject* b = nullptr;

private:
    bool m_SavedNondiscarding = XkSerializable::c_NondiscardingDelete;
};

using RowList = std::vector<int>;

TEST_F(TokenTerm, MovedRowsFollowTheirCellsAndUndoRestoresTheOldReferences)
{
    SetTokens(x, { Cell(5), Word(6), Cell(6), Word(6), Cell(2), Word(6), Cell(3), Word(6), Cell(4), Word(6), Cell(7) });
    const QString before = x->Def.GetTokens()->SerializedText();

    // Rows 5 and 6 move to start at row 2.
    x->GetSinks().FireOnCellsMoved(Manager(), 0, 4, 2, 1);
    EXPECT_EQ(Rows(), (RowList { 2, 3, 4, 5, 6, 7 }));

    Manager().UndoTo(nullptr);
    EXPECT_EQ(Rows(), (RowList { 5, 6, 2, 3, 4, 7 }));
    EXPECT_EQ(x->Def.GetTokens()->SerializedText(), before);
    ASSERT_NE(x->Def.GetTokens()->FindTerm(*x), nullptr);

    Manager().RedoTo(nullptr);
    EXPECT_EQ(Rows(), (RowList { 2, 3, 4, 5, 6, 7 }));
}

TEST_F(TokenTerm, ABlockMovedTowardsTheEndMakesRoomBehindIt)
{
    // Rows 2 and 3 move to start at row 5: rows 4 to 6 close up behind them.
    SetTokens(x, { Cell(2), Word(6), Cell(3), Word(6), Cell(4), Word(6), Cell(6), Word(6), Cell(7), Word(6), Cell(1) });
    x->GetSinks().FireOnCellsMoved(Manager(), 0, 1, 2, 4);
    EXPECT_EQ(Rows(), (RowList { 5, 6, 2, 4, 7, 1 }));
}

TEST_F(TokenTerm, ShiftedRowsMoveReferencesAndDeletedCellsInvalidateThem)
{
    const struct
    {
        const char* name;
        bool insert;
        int band;
        RowList expected;
    } cases[] = {
        { "deleting rows 4 and 5", false, 256, { 5, 0, 3, 0 } },
        { "inserting two rows at row 4", true, 256, { 9, 6, 3, 7 } },
        // Column A lies outside a band of columns B onwards.
        { "deleting outside the band", false, -1, { 7, 4, 3, 5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetTokens(x, { Cell(7), Word(6), Cell(4), Word(6), Cell(3), Word(6), Cell(5) });
        const int positions[2] = { 3, c.band < 0 ? 1 : 0 };
        const int shifts[2] = { 2, c.band < 0 ? 255 : c.band };
        x->GetSinks().FireOnCellsShifted(Manager(), 0, positions, shifts, c.insert);
        EXPECT_EQ(Rows(), c.expected);
    }
}

TEST_F(TokenTerm, DeletingColumnsShiftsTheColumnsOfReferences)
{
    SetTokens(x, { Cell(1, false, 4), Word(6), Cell(1, false, 1) });
    const int positions[2] = { 0, 1 };
    const int shifts[2] = { 65536, 2 };
    x->GetSinks().FireOnCellsShifted(Manager(), 1, positions, shifts, false);
    const QList<XkToken>& tokens = x->Def.GetTokens().List();
    EXPECT_EQ(tokens.at(0).Rep()->Reference().FirstColumn, 2);
    EXPECT_TRUE(tokens.at(0).Rep()->Reference().Valid);
    EXPECT_FALSE(tokens.at(2).Rep()->Reference().Valid);
}

TEST_F(TokenTerm, APrefixedReferenceFollowsItsOwnVariablesGrid)
{
    SetTokens(x, { Name(b), Cell(5, true), Word(6), Cell(5) });
    b->GetSinks().FireOnCellsMoved(Manager(), 0, 4, 1, 0);
    EXPECT_EQ(Rows(), (RowList { 1, 5 }));
    x->GetSinks().FireOnCellsMoved(Manager(), 0, 4, 1, 0);
    EXPECT_EQ(Rows(), (RowList { 1, 1 }));
}

TEST_F(TokenTerm, ARenameReportsAChangedTextWithoutTouchingTheTokens)
{
    SetTokens(x, { Name(a), Word(6), Name(b) });
    TokenTermTextSink listener(*x);
    const QString before = x->Def.GetTokens()->SerializedText();
    a->SetName(t.m.english, QStringLiteral("renamed"));
    EXPECT_EQ(listener.textChanges, 1);
    EXPECT_EQ(x->Def.GetTokens()->SerializedText(), before);
}

TEST_F(TokenTerm, AReplacedObjectTakesTheTermAndUndoMovesItBack)
{
    XkDefinedTestObject* other = t.Defined(QStringLiteral("other"));
    SetTokens(x, { Name(a), Word(6), Name(b) });
    a->GetSinks().MoveSinks(*other);
    const XkTokens& tokens = x->Def.GetTokens();
    EXPECT_EQ(&tokens.At(0).Rep()->Object(), other);
    ASSERT_NE(tokens->FindTerm(*other), nullptr);
    EXPECT_EQ(tokens->FindTerm(*a), nullptr);

    Manager().UndoTo(nullptr);
    EXPECT_EQ(&x->Def.GetTokens().At(0).Rep()->Object(), a);
    ASSERT_NE(x->Def.GetTokens()->FindTerm(*a), nullptr);
    EXPECT_TRUE(a->GetSinks().Contains(x->Def.GetTokens()->FindTerm(*a)));
    EXPECT_EQ(x->Def.GetTokens()->FindTerm(*other), nullptr);
}

TEST_F(TokenTerm, ADeletedObjectIsReplacedByAnUnknownObjectWithItsNames)
{
    XkSerializable::c_NondiscardingDelete = true;
    SetTokens(x, { Name(a), Word(6), Name(b) });
    a->PreDelete(true);
    const XkNamedObject& replacement = x->Def.GetTokens().At(0).Rep()->Object();
    EXPECT_NE(&replacement, a);
    EXPECT_EQ(replacement.Names(), a->Names());
    EXPECT_FALSE(a->GetSinks().Contains(x->Def.GetTokens()->FindTerm(replacement)));
    ASSERT_NE(x->Def.GetTokens()->FindTerm(replacement), nullptr);

    Manager().UndoTo(nullptr);
    EXPECT_EQ(&x->Def.GetTokens().At(0).Rep()->Object(), a);
    EXPECT_NE(x->Def.GetTokens()->FindTerm(*a), nullptr);
}

TEST_F(TokenTerm, ADeletedObjectLeavesDestroyedNamesWithoutAnUndoCommand)
{
    const struct
    {
        const char* name;
        bool nondiscarding;
        bool ownerDeleted;
    } cases[] = {
        { "discarding delete", false, false },
        { "owner deleted too", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XkDefinedTestObject* doomed = t.Defined(QStringLiteral("doomed"));
        XkSerializable::c_NondiscardingDelete = c.nondiscarding;
        SetTokens(x, { Name(doomed), Word(6), Name(b) });
        if (c.ownerDeleted)
            x->SetInDeleteSetRecursive();
        const QString undo = Manager().GetLastUndoDescription();
        doomed->PreDelete(true);
        x->ClearInDeleteSetRecursive();
        EXPECT_EQ(x->Def.GetTokens().At(0).Type(), XkToken::DestroyedNameToken);
        EXPECT_EQ(x->Def.GetTokens()->FindTerm(*doomed), nullptr);
        EXPECT_EQ(Manager().GetLastUndoDescription(), undo);
    }
}

TEST_F(TokenTerm, AnInstanceReadsItsActualParametersFromTheCall)
{
    XkTestObject* instance = t.m.Make(XkNamedObject::ComponentObject, x, QStringLiteral("instance"));
    SetTokens(x, { Name(instance), Word(0), Name(a), Word(6), Name(b), Name(t.plus), Name(a), Word(1) });
    XkTokens::RTokens::Term* term = x->Def.GetTokens()->FindTerm(*instance);
    ASSERT_NE(term, nullptr);

    const struct
    {
        int number;
        bool found;
        int count; // tokens including the end token
    } cases[] = { { 0, false, 0 }, { 1, true, 2 }, { 2, true, 4 }, { 3, false, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        XkTokens parameter;
        bool searchOn = true;
        EXPECT_EQ(term->GetActualParameter(parameter, c.number, searchOn), c.found);
        EXPECT_FALSE(searchOn);
        EXPECT_EQ(parameter.Count(), c.count);
        if (c.found) {
            EXPECT_EQ(&parameter.At(0).Rep()->Object(), c.number == 1 ? a : b);
            EXPECT_EQ(parameter.List().constLast().Type(), XkToken::EndToken);
        }
    }

    // Only a term on an instance made for this definition answers.
    XkTokens parameter;
    bool searchOn = true;
    EXPECT_FALSE(x->Def.GetTokens()->FindTerm(*a)->GetActualParameter(parameter, 1, searchOn));
    EXPECT_TRUE(searchOn);
}

} // namespace

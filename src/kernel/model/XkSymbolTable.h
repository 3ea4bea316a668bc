// XkSymbolTable: the model's directory of named objects - the name index, the
// child index, the lists of objects by kind, the predefined objects and the
// model's languages - and the lookups of names under the scope rules.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkUndo.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/types/XkNameString.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkUnitDefinition.h"

#include <QMap>
#include <QMultiHash>
#include <QStringList>
#include <QVector>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

class QIODevice;
class QTextStream;
class XkInputStorage;
class XkLocaleInfo;
class XkLocaleModel;
class XkBuiltInTimeTypes;
class XkModel;
class XkNamedObjectServices;
class XkRealType;
class XkTokenCache;
class XkType;
class XkTypeClientNotification;

class XkSymbolTable
{
public:
    // Reads a flat equations text (one equation per object) below the
    // target: every equation creates its object there, in the table's
    // current language. Returns the objects created, in order. The
    // splitter's errors (brackets, quotes, ";", a missing "=") reach the
    // caller as XkUserException (XkFlatEquationLoader.cpp).
    QVector<XkNamedObject*> LoadFlatEquations(QTextStream& stream, XkNamedObject& target);
    class FlatEquationLoader;

    // Ordering of the name index: the name comparison rule (case, white
    // space, "_" and soft hyphens do not count).
    struct NameLess
    {
        bool operator()(const QString& a, const QString& b) const { return XkNameString::Lt(a, b); }
    };

    // One name of one object. The key of its index entry is the name text
    // exactly as stored.
    struct ObjectEntry
    {
        XkLocaleInfo* language;
        XkNameForm form;
        XkNamedObject* object;

        // The same object, language and form; in the neutral language the
        // key must also equal the text exactly.
        bool Match(const QString& key, const XkObjectNameAndForm& name, const XkNamedObject& object) const;
    };

    // The name index: entries whose keys are equal by the name rule are
    // adjacent, the most recently inserted first.
    class Objects
    {
    public:
        using Map = std::multimap<QString, ObjectEntry, NameLess>;
        using iterator = Map::iterator;
        using const_iterator = Map::const_iterator;

        explicit Objects(XkSymbolTable& table)
            : m_Table(table)
        { }

        // The new entry becomes the first of its run.
        void Insert(const XkObjectNameAndForm& name, XkNamedObject& object);
        // Removes the first entry of the run that matches; a diagnostic line
        // when none does.
        void Remove(const XkObjectNameAndForm& name, XkNamedObject& object);
        iterator Remove(iterator position);
        // The first entry of the text's run, or the end: one hash of the
        // text and a comparison with the run's key, whatever the stored
        // names share with it.
        iterator Find(const QString& text);
        const_iterator Find(const QString& text) const;
        iterator begin() { return m_Map.begin(); }
        iterator end() { return m_Map.end(); }
        const_iterator begin() const { return m_Map.begin(); }
        const_iterator end() const { return m_Map.end(); }
        std::size_t size() const { return m_Map.size(); }

    private:
        // The first entry of the run of equal names the hash belongs to, or
        // an empty slot.
        iterator* RunHead(std::size_t hash, const QString& text);

        XkSymbolTable& m_Table;
        Map m_Map;
        // The first entry of every run by the hash of its names
        // (XkNameString::Hash); names of one hash that differ share a bucket.
        std::unordered_multimap<std::size_t, iterator> m_Runs;
    };

    // The child index: parent (null for objects without one) to child, the
    // newest child of a parent first.
    class Children
    {
    public:
        using Hash = QMultiHash<const XkNamedObject*, XkNamedObject*>;

        // Walks one parent's children; at its end past the last entry or when
        // the current child no longer has the walked parent.
        class Iterator
        {
        public:
            Iterator(const Children& children, const XkNamedObject* parent);
            bool AtEnd() const;
            XkNamedObject* operator*() const { return m_Position.value(); }
            XkNamedObject* Child() const { return m_Position.value(); }
            Iterator& operator++()
            {
                ++m_Position;
                return *this;
            }

        private:
            const Hash* m_Hash;
            Hash::const_iterator m_Position;
            const XkNamedObject* m_Parent;
        };

        // Under the object's current parent; a parent's first child tells it
        // OnGetFirstChild.
        void Insert(XkNamedObject& object);
        // A parent that loses its last child hears OnLoseLastChild.
        void Remove(XkNamedObject& object);
        // Called before the object's own parent changes.
        void SetParent(XkNamedObject& object, XkNamedObject* newParent);
        // Deletes every child object of the parent and its entries.
        void RemoveChildren(XkNamedObject* parent);

        Iterator Begin(const XkNamedObject* parent) const { return Iterator(*this, parent); }
        bool HasEntry(const XkNamedObject* parent) const { return m_Hash.contains(parent); }
        // The newest child of the parent, or null.
        XkNamedObject* First(const XkNamedObject* parent) const;
        int Count() const { return int(m_Hash.size()); }
        // Every child of every parent.
        QList<XkNamedObject*> All() const { return m_Hash.values(); }

    private:
        friend class Iterator;
        Hash m_Hash;
    };

    // The model's languages: the languages in order of addition, the current
    // one, the built-in English entry and the neutral entry. Adding and
    // removing are undoable; each entry is owned by the collection.
    class LocaleCollection
    {
    public:
        explicit LocaleCollection(XkSymbolTable& table);
        ~LocaleCollection();
        LocaleCollection(const LocaleCollection&) = delete;
        LocaleCollection& operator=(const LocaleCollection&) = delete;

        // A new model starts in the language (no notification).
        void CompleteConstruction(const XkLocale& language);

        QVector<XkLocaleInfo*>::const_iterator Begin() const { return m_Entries.cbegin(); }
        QVector<XkLocaleInfo*>::const_iterator End() const { return m_Entries.cend(); }
        // By language code: a model language, else with englishFallback the
        // built-in English entry for "en", else the neutral entry for the
        // empty code, else null.
        XkLocaleInfo* Find(const XkLocaleId& id, bool englishFallback) const;
        // The entry with the smallest priority number; the built-in English
        // entry wins ties.
        XkLocaleInfo* PreferredLocale() const;

        XkLocaleInfo* Current() const { return m_pCurrent; }
        XkLocaleInfo* English() const { return m_pEnglish; }
        XkLocaleInfo* Neutral() const { return m_pNeutral; }
        const QVector<XkLocaleInfo*>& Entries() const { return m_Entries; }

        // Adds a language; undoable unless loading (then the entry keeps its
        // default settings until the caller sets them).
        XkLocaleInfo* Append(const XkLocale& language, bool loading);
        // The entry for the language, added undoably when missing.
        XkLocaleInfo* Acquire(const XkLocaleId& id);
        // Removes a language undoably.
        void Remove(const XkLocale& language);
        // Releases an acquired language (at the end of a change).
        void Unacquire(XkLocaleInfo& entry);
        // Adds a model language without undo; the neutral language is never
        // added (its entry is returned), an English one uses the built-in
        // English entry. Callers check first that the code is not there.
        XkLocaleInfo* RawAppend(const XkLocale& language, bool deferRefresh);
        void RawRemove(const XkLocale& language);
        // Makes a model language (or the neutral one) current and tells the
        // translated texts; an internal fault for any other language.
        void SetCurrentLocale(const XkLocale& language);
        void SetCurrent(XkLocaleInfo& language) { m_pCurrent = &language; }

        // -- Built-in names files ------------------------------------------------
        // Every model language's file; a file that cannot be opened is traced.
        void LoadBuiltInNames();
        // False when the user's copy cannot be opened; content errors throw
        // XkUserException.
        bool LoadBuiltInNames(const XkLocaleInfo& language);
        void LoadBuiltInNames(QIODevice& source, const XkLocaleInfo& language);
        void RemoveBuiltInNames(const XkLocaleInfo& language);
        void StoreBuiltInNames() const;
        void StoreBuiltInNames(const XkLocaleInfo& language) const;
        void CopyOriginalBuiltInNameFile(const XkLocaleInfo& language);
        // Restores the shipped file and reloads it, as one undoable step.
        void RestoreBuiltInNames(const XkLocaleInfo& language);
        // The user's copy of a language's file; empty when the language code
        // is not a plain code (2 to 8 ASCII letters, optionally "_" or "-" and
        // a country part), so that no stored code can reach another path.
        QString BuiltInNamesPath(const QString& code) const;
        QString OriginalBuiltInNamesPath(const QString& code) const;

        // Commands of adding and removing languages; each finds its language
        // again by id when it runs.
        class LocaleCommand : public XkCommand
        {
        public:
            LocaleCommand(XkSymbolTable& table, const XkLocaleId& id)
                : m_pTable(&table)
                , m_Id(id)
            { }

        protected:
            XkSymbolTable* m_pTable;
            XkLocaleId m_Id;
        };
        // Queues the entry for release at the end of the change.
        class UndoAcquireLocaleCommand : public LocaleCommand
        {
        public:
            using LocaleCommand::LocaleCommand;
            void Do(XkUndoManager& manager) override;
        };
        class AcquireLocaleCommand : public LocaleCommand
        {
        public:
            using LocaleCommand::LocaleCommand;
            void Do(XkUndoManager& manager) override;
        };
        class InsertLocaleCommand : public LocaleCommand
        {
        public:
            using LocaleCommand::LocaleCommand;
            void Do(XkUndoManager& manager) override;
        };
        class DeleteLocaleCommand : public LocaleCommand
        {
        public:
            using LocaleCommand::LocaleCommand;
            void Do(XkUndoManager& manager) override;
        };
        // Captures a file's contents; running it writes them back and
        // records the contents it replaced.
        class RestoreBuiltInFileCommand : public XkCommand
        {
        public:
            explicit RestoreBuiltInFileCommand(const QString& path);
            void Do(XkUndoManager& manager) override;

        private:
            QByteArray m_Contents;
            QString m_Path;
        };

        // Transferred data is read and written with the separators of a
        // language; neither the current language nor the process changes.
        class LocalSetCurrentLocale
        {
        public:
            LocalSetCurrentLocale(LocaleCollection& collection, const XkLocale* language);
            explicit LocalSetCurrentLocale(LocaleCollection& collection);
            QChar ListSep() const;
            QChar DecimalSep() const;
            QChar GroupSep() const;

        private:
            LocaleCollection& m_Collection;
            const XkLocale* m_pLanguage;
        };

    private:
        XkUndoManager* Manager() const;
        void Record(XkCommand* command) const;
        // Takes the entry out; destroys it when allowed. Returns the entry
        // when it is still alive and not the built-in English one.
        XkLocaleInfo* RemoveEntry(const XkLocale& language);

        XkSymbolTable& m_Table;
        QVector<XkLocaleInfo*> m_Entries;
        XkLocaleInfo* m_pCurrent = nullptr;
        XkLocaleInfo* m_pEnglish = nullptr;
        XkLocaleInfo* m_pNeutral = nullptr;
        bool m_EnglishInList = false;
        // Entries removed while undoing or redoing: names in the history may
        // still refer to them.
        QVector<XkLocaleInfo*> m_Retired;
    };

    // Sizes of the arrays of predefined objects.
    static constexpr int c_PredefinedDiagrams = 2;
    static constexpr int c_PredefinedSubmodels = 8;
    static constexpr int c_PredefinedKeywords = 84;
    static constexpr int c_PredefinedTypes = 13;
    static constexpr int c_PredefinedElements = 28;
    static constexpr int c_PredefinedUnits = 157;
    static constexpr int c_PredefinedVariables = 41;
    static constexpr int c_PredefinedFunctions = 421;
    // Predefined submodel ids.
    static constexpr int c_ModelSubmodel = 0;
    static constexpr int c_GlobalsSubmodel = 1;
    static constexpr int c_ScenariosSubmodel = 2;

    // Name group per kind: 0 reserved words and functions, 1 units and list
    // elements, 2 the other kinds.
    static const int c_ObjectTypeToNameGroup[16];

    explicit XkSymbolTable(XkModel& model);
    // A table of no model (the built-in types only; nothing is created by
    // Acquire).
    XkSymbolTable();
    XkSymbolTable(const XkSymbolTable&) = delete;
    XkSymbolTable& operator=(const XkSymbolTable&) = delete;
    ~XkSymbolTable();

    XkModel* Model() const { return m_pModel; }
    // The model is being destroyed: definitions let go of their terms, then
    // every object still in the kind lists is deleted.
    void WhenDestroyed();
    // The table whose language entry this is; null for a language of no
    // table.
    static XkSymbolTable* OfLanguage(const XkLocaleInfo& language);
    // The entry for the language, added to the model's languages when
    // missing.
    XkLocaleInfo* AcquireLocale(const XkLocaleId& id);

    Objects& NameIndex() { return m_Objects; }
    const Objects& NameIndex() const { return m_Objects; }
    Children& ChildIndex() { return m_Children; }
    const Children& ChildIndex() const { return m_Children; }
    LocaleCollection& Locales() { return *m_Locales; }
    const LocaleCollection& Locales() const { return *m_Locales; }
    // The model's languages as its language entries see the model.
    XkLocaleModel& LocaleModel() const;

    // -- Index maintenance -------------------------------------------------------
    void Insert(XkNamedObject& object);
    // Every name entry, then the child-index entry.
    void Remove(XkNamedObject& object);
    // The child-index entry, then (except for an index object) every name.
    void RawRemove(XkNamedObject& object);
    void ObjectListInsert(XkNamedObject& object);
    // Returns the object that followed.
    XkNamedObject* ObjectListRemove(XkNamedObject& object);
    // The newest object of a kind.
    XkNamedObject* FirstOfKind(int kind) const { return m_ObjectLists[kind]; }
    // Types are about to change: the live variables hear of it first, then
    // the scenario copies (those that already handled the change skipped
    // while a forecast roll updates scenarios), then the type definitions.
    // Objects marked for deletion are not told.
    void FireOnTypeChanging(XkTypeClientNotification& notification);

    // -- Whole-model walks (XkModelWalks.cpp) ---------------------------------------
    // Every object's execution time and the total become 0.
    void ResetExecutionTimes();
    // The objects with an execution time above 0, by ascending time (equal
    // times in no defined order); total receives the total time.
    QVector<XkNamedObject*> GetObjectsByExecutionTime(long long& total) const;
    // The role list changed: entry i is the former position of the role now
    // at position i, -1 for a new role. Variables, then diagrams, follow.
    void OnRoleListReordered(const QVector<int>& oldIndexOf);
    // The library-import mark leaves every object of every kind.
    void ClearLibraryImportForAllObjects();
    // The newest variable that keeps archived values, or null.
    XkNamedObject* FirstArchivedVariablePtr() const;
    // The ranges of the creation, modification and review stamps of the
    // model's own objects (and script functions); with none, every "from"
    // is 0xFFFFFFFF and every "to" 0.
    void GetObjectHistoryRanges(unsigned int& minCreated, unsigned int& maxCreated, unsigned int& minModified,
        unsigned int& maxModified, unsigned int& minReviewed, unsigned int& maxReviewed) const;
    // Gives the used mark to the predefined units and variables the model
    // uses, before the model is stored.
    void ColorUsedPredefinedObjects() const;

    // -- Lookups: null when nothing or nothing unique is found -------------------
    XkNamedObject* Find(const XkObjectName& name, XkNamedObject* scope, bool ownLanguageOnly) const;
    XkNamedObject* Find(const XkObjectNameList& names, XkNamedObject* scope, bool ownLanguageOnly) const;
    // Never null: creates a currency or an unknown object when nothing is
    // found.
    XkNamedObject* Acquire(const XkObjectName& name, XkNamedObject* scope, bool ownLanguageOnly);
    XkNamedObject* Acquire(const XkObjectNameList& names, XkNamedObject* scope, bool ownLanguageOnly);
    XkNamedObject* FindChild(const XkNamedObject* parent, const XkObjectName& name, bool ownLanguageOnly) const;
    XkNamedObject* FindChild(const XkNamedObject* parent, const XkObjectNames& names, bool ownLanguageOnly) const;
    XkNamedObject* FindChild(const XkNamedObject* parent, const XkObjectNameList& names) const;
    XkNamedObject* FindChild(const XkNamedObject* parent, const XkObjectNameList& names, int kind) const;
    XkNamedObject* FindDescendant(const XkNamedObject* ancestor, const XkObjectName& name, bool ownLanguageOnly) const;
    XkNamedObject* FindDescendant(
        const XkNamedObject* ancestor, const XkObjectNames& names, bool ownLanguageOnly) const;
    XkNamedObject* FindDescendant(
        const XkNamedObject* ancestor, const QList<XkObjectNames>& names, bool ownLanguageOnly) const;
    // A special name among the children of "globals": 0 not found, 1 the
    // text, 2 the text extended by next (the caller consumes it).
    int FindSpecial(const QString& name, QChar next, const XkLocaleInfo& language, bool ownLanguageOnly,
        XkNamedObject*& found) const;
    // The parent's children (no reserved words, functions or unknown objects)
    // keyed by their names in the current language.
    void GetSorted(const XkNamedObject* parent, QMap<QString, const XkNamedObject*>& out) const;
    bool IsPredefinedType(const XkNamedObject& type) const;
    // The objects sharing a name (by the name rule) with the object, it
    // included; empty when it has no such brother (XkObjectSearch.cpp).
    QSet<XkNamedObject*> NameBrothers(const XkNamedObject& object) const;

    // -- Predefined objects ------------------------------------------------------
    XkNamedObject*& PredefinedDiagram(int id) { return m_Diagrams[id]; }
    XkNamedObject*& PredefinedSubmodel(int id) { return m_Submodels[id]; }
    XkNamedObject*& PredefinedKeyword(int id) { return m_Keywords[id]; }
    XkNamedObject*& PredefinedType(int id) { return m_Types[id]; }
    XkNamedObject*& PredefinedElement(int id) { return m_Elements[id]; }
    XkNamedObject*& PredefinedUnit(int id) { return m_Units[id]; }
    XkNamedObject*& PredefinedVariable(int id) { return m_Variables[id]; }
    XkNamedObject* PredefinedSubmodel(int id) const { return m_Submodels[id]; }
    XkNamedObject* PredefinedKeyword(int id) const { return m_Keywords[id]; }
    XkNamedObject* PredefinedType(int id) const { return m_Types[id]; }
    XkNamedObject* PredefinedElement(int id) const { return m_Elements[id]; }
    XkNamedObject* PredefinedUnit(int id) const { return m_Units[id]; }
    XkNamedObject* PredefinedVariable(int id) const { return m_Variables[id]; }
    XkNamedObject* PredefinedDiagram(int id) const { return m_Diagrams[id]; }
    // The function array comes from the built-in function registry; the
    // table owns it from then on.
    void SetPredefinedFunctions(QVector<XkNamedObject*> functions) { m_Functions = std::move(functions); }
    // Writes one slot of the function table; only a built-in function's
    // constructor and destructor do.
    void SetPredefinedFunction(int id, XkNamedObject* function)
    {
        if (id < 0 || id >= c_PredefinedFunctions)
            return;
        if (m_Functions.size() != c_PredefinedFunctions)
            m_Functions.resize(c_PredefinedFunctions, nullptr);
        m_Functions[id] = function;
    }
    // Makes the predefined variable, types, units and reserved words that
    // call a function the function objects of those functions.
    void SetFunctionObjects();
    XkNamedObject* PredefinedFunction(int id) const
    {
        return id >= 0 && id < m_Functions.size() ? m_Functions[id] : nullptr;
    }
    XkNamedObject* ModelSubmodel() const { return m_Submodels[c_ModelSubmodel]; }
    XkNamedObject* Globals() const { return m_Submodels[c_GlobalsSubmodel]; }

    // -- Renaming -------------------------------------------------------------------
    // Enters the name for the object, settling a conflict with a sibling by
    // the handling; every object whose written name may change joins
    // affected. Throws XkUserException "Name %1 already defined." when
    // reporting.
    // -- Names in the model part (XkObjectNameStorage.cpp) -----------------------
    // Reads the "m:Name" whose begin the storage has read, up to its end: the
    // language text (which the caller starts as the storage's default
    // language) when the element has one, the trimmed text and the form.
    void LoadNameAndForm(XkInputStorage& storage, QString& languageText, QString& nameText, XkNameForm& form) const;
    // Reads from the begin of an object's element up to and including the end
    // of its "m:Names". A copy or a library load adds missing languages to
    // the model; an ordinary load drops names of languages the model lacks
    // and keeps the last of them, in English, when nothing else is left.
    // elementEnded: the object's element ended before any "m:Names" (its end
    // has been read; the object has no names and nothing of it is left).
    XkObjectNameList LoadNames(XkInputStorage& storage, bool& elementEnded);

    void SetName(XkNamedObject& object, const XkObjectNameAndForm& name, QSet<XkNamedObject*>& affected,
        XkNameConflictHandling handling);
    // Replaces the object's name of that language and form without any check
    // or notification (the model-file reader).
    void RawSetName(XkNamedObject& object, const XkObjectNameAndForm& name);
    void DeleteName(
        XkNamedObject& object, const XkLocaleInfo& language, XkNameForm form, QSet<XkNamedObject*>& affected);
    // The names of a language leave every object (the language is removed),
    // undoably; English names stay where they are all an object has or where
    // the object may not lose them.
    void DeleteNames(const XkLocaleInfo& language);
    // When a live sibling holds the name too, the entry (one of the object's
    // own, changed in place) is numbered until it is unique: its first run
    // of digits is replaced, or a number is appended. No undo, conflict
    // handling or notification; true when the name changed.
    bool EnsureNonAmbigous(XkNamedObject& object, XkObjectNameAndForm& name);
    // A built-in name for a predefined object: a sibling holding it moves
    // aside under a generated name; a diagram keeps a name it has. No undo,
    // conflict handling or clone notification.
    void SetPredefinedName(XkNamedObject& object, const XkObjectNameAndForm& name);

    // -- Generated names ----------------------------------------------------------
    // Unique among the object's siblings: "%1" counts from 1, a plain name
    // first stands for itself and then has its last number replaced.
    XkObjectName GenerateName(const XkNamedObject& object, XkObjectName nameTemplate) const;
    // Unique among the children of the object's and other's parents; a plain
    // name's first alternative is numbered 2.
    XkObjectName GenerateName(const XkNamedObject& object, XkObjectName nameTemplate, const XkNamedObject& other) const;
    XkObjectName GenerateName(XkObjectName nameTemplate, const XkNamedObject* parent) const;

    // -- Qualified names ---------------------------------------------------------------
    // Penalty of an available form (column) for a wanted form (row).
    static const int c_FormPriority[5][5];
    QString Name(const XkNamedObject& object, const XkLocaleInfo& language, XkNameFormat format,
        const XkNamedObject* context1, const XkNamedObject* context2) const;
    QString NameOnly(const XkNamedObject& object, const XkLocaleInfo& language, XkNameFormat format,
        const XkNamedObject* context1, const XkNamedObject* context2, bool& languageClash) const;
    QString NamePath(const XkLocaleInfo& language, XkNameFormat format, const XkNamedObject* context1,
        const XkNamedObject* context2, const XkNamedObject* object, const XkNamedObject* root,
        const QString& rootPrefix, unsigned int* nameLength = nullptr) const;
    // "(relative length,absolute length,path length,name length)" followed by
    // the relative path, the absolute path and the lower path with the name.
    QString MixedPathName(const XkNamedObject& object, const XkLocaleInfo& language, const XkNameFormat& format,
        const XkNamedObject& context) const;
    QString DecorateName(const XkNamedObject& object, XkObjectNameAndForm& name, const XkLocaleInfo& language,
        const XkNameFormat& format, const XkNamedObject* context1, const XkNamedObject* context2, bool& languageClash,
        bool& scopeClash) const;
    bool Ambiguous(const XkObjectName& name, bool ownLanguageOnly, const XkLocaleInfo& language,
        const XkNamedObject& object, const XkNamedObject* context1, const XkNamedObject* context2,
        XkNameFormat::ScopeType scope, bool& languageClash, bool& scopeClash) const;
    XkObjectNameAndForm PreferredName(
        const XkObjectNameList& names, const XkLocaleInfo& language, XkNameForm wanted) const;
    XkLocaleInfo* PreferredLocale(const XkNamedObject& object, const XkLocaleInfo& language) const;

    // -- Languages and services ----------------------------------------------------------
    // Tells the translated texts that the current language changed.
    void OnCurrentLocaleChanged();
    // The layers above the model answer through these (not owned; null
    // restores the answers of a model without them).
    XkNamedObjectServices& Services() const { return *m_pServices; }
    void SetServices(XkNamedObjectServices* services);
    // May all these objects move to the new parent together; consolidation
    // totals whose summands all move join the set.
    bool CanSetParent(QSet<XkNamedObject*>& objects, XkNamedObject* newParent, QString& reason) const;

    // -- Name formats ------------------------------------------------------------
    // 0 long, 1 short, per name group.
    quint8 ShortFormDefault(int group) const { return m_ShortFormDefaults[group]; }
    void SetShortFormDefault(int group, quint8 value) { m_ShortFormDefaults[group] = value; }
    // Replaces an automatic short-form setting by the default of the kind's
    // name group (in place, and returned).
    XkNameFormat CompleteNameFormat(XkNameFormat& format, int kind) const;

    qint64 TotalExecutionTime() const { return m_TotalExecutionTime; }
    void SetTotalExecutionTime(qint64 time) { m_TotalExecutionTime = time; }

    // The real type of time spans measured in days, created on first use;
    // its unit serves as the step base unit of day steps.
    const XkType& DayTimeSpanType() const;
    // The real type of time spans measured in months; month differences are
    // values of it, and its unit is the step base unit of month steps.
    const XkType& MonthTimeSpanType() const;

    // -- Token cache (XkTokenCache.cpp) ------------------------------------------------
    // One shared token per predefined object that the system writes into
    // definitions; built after the predefined objects exist. A second call
    // keeps the tokens there are.
    void CreateTokenCache();
    // Runs before the predefined objects die: the cached tokens name them.
    void DestroyTokenCache();
    const XkTokenCache* TokenCache() const { return m_TokenCache.get(); }

    // -- Built-in time and percent types, time constants, currencies (XkTimeTypes.cpp) --
    // The average month in seconds (2629746).
    static double AverageMonth();
    // The points in time and time spans in seconds and months.
    void InitTimeTypes();
    // Any built-in type by its XkBuiltInTimeTypes::Kind; made on first use.
    const XkRealType* BuiltInTimeType(int kind) const;
    const XkRealType* MinuteTimeType() const;
    const XkRealType* HourTimeType() const;
    const XkRealType* DayTimeType() const;
    const XkRealType* YearTimeType() const;
    const XkRealType* MinuteTimeSpanType() const;
    const XkRealType* HourTimeSpanType() const;
    const XkRealType* WeekTimeSpanType() const;
    const XkRealType* YearTimeSpanType() const;
    const XkRealType* PercentType() const;
    // The values of the user's variables in units compatible with unit (and,
    // for seconds and months, those of the other time base converted by the
    // average month); special values are left out. Holds the model's lock.
    void GetTimeConstants(std::multiset<double>& out, const XkUnit& unit) const;
    void GetTimeConstantsHelper(std::multiset<double>& out, const XkUnit& unit) const;
    // Whether a definition refers to any currency.
    bool UsesCurrencies() const;
    // The currency with the code (any case), or null.
    XkNamedObject* FindCurrency(const QString& code) const;
    // The currency codes of the exchange-rate variable's first dimension and
    // whether it has a second (time) dimension; XkUserException when the
    // variable is not usable.
    void GetExchangeRateInfo(QStringList& currencies, bool& timeDependent) const;

private:
    XkBuiltInTimeTypes& TimeTypes() const;
    class ModelServices;
    XkNamedObject* FindRun(const XkObjectName& name, XkNamedObject* scope, bool ownLanguageOnly) const;
    XkNamedObject* FindChildRun(
        const XkNamedObject* parent, const QString& text, const XkLocaleInfo* language, bool ownLanguageOnly) const;
    XkNamedObject* FindDescendantRun(
        const XkNamedObject* ancestor, const QString& text, const XkLocaleInfo* language, bool ownLanguageOnly) const;
    // Whether the model's undo manager is in normal editing (true without
    // a model).
    bool NormalUndoMode() const;

    qint64 m_TotalExecutionTime = 0;
    XkModel* m_pModel = nullptr;
    XkNamedObjectServices* m_pServices;
    Objects m_Objects;
    Children m_Children;
    std::unique_ptr<ModelServices> m_LocaleModel;
    std::unique_ptr<LocaleCollection> m_Locales;
    quint8 m_ShortFormDefaults[3] = { 1, 1, 0 };
    QVector<XkNamedObject*> m_Diagrams;
    QVector<XkNamedObject*> m_Submodels;
    QVector<XkNamedObject*> m_Keywords;
    QVector<XkNamedObject*> m_Types;
    QVector<XkNamedObject*> m_Elements;
    QVector<XkNamedObject*> m_Units;
    QVector<XkNamedObject*> m_Variables;
    QVector<XkNamedObject*> m_Functions;
    XkNamedObject* m_ObjectLists[XkNamedObject::c_KindCount] = {};

    XkUnitDefinition m_Second;
    XkUnitDefinition m_Month;
    XkUnitDefinition m_Day;
    mutable std::once_flag m_DayOnce;
    mutable std::once_flag m_MonthOnce;
    mutable XkConstPtr<XkType> m_DayType;
    mutable XkConstPtr<XkType> m_MonthType;
    std::unique_ptr<XkTokenCache> m_TokenCache;
    mutable std::once_flag m_TimeTypesOnce;
    mutable std::unique_ptr<XkBuiltInTimeTypes> m_TimeTypes;
};

// Whether a's execution time is smaller than b's.
bool ExecutionTimeLt(const XkNamedObject* const& a, const XkNamedObject* const& b);

// The three bases of every persistent object (action provider, deserializer,
// serializable), their small companions, and the per-thread state that an
// operation on persistent objects sets for its duration.
//
// The bases hold no data: properties, ids and children live in the derived
// classes of other layers, which answer the operations below and pass every
// name or tag they do not know to their base class. The defaults that fail
// throw XkSystemException naming the object's dynamic class.
#pragma once

#include "foundation/XkActionId.h"
#include "foundation/XkLiveRegistry.h"
#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVector>
#include <QXmlStreamAttributes>
#include <functional>
#include <map>
#include <utility>

class QDataStream;
class QPaintDevice;
class QTextStream;
class XkDeserializeContext;
class XkExternalDocument;
class XkNamedObject;
class XkRCreator;
class XkSerializable;

// The id of a page of the properties dialog; the dialog's layer names the
// values.
enum XkPropertyPageId : int
{
};
using XkPropertyPageMap = std::map<XkPropertyPageId, XkLogical>;

// Sets a shared value for the lifetime of the guard and puts the
// previous value back on every way out, so that operations nest strictly.
template <class T> class XkScopedSetting
{
public:
    XkScopedSetting(T& variable, T value)
        : m_Variable(variable)
        , m_Saved(std::exchange(variable, std::move(value)))
    { }
    ~XkScopedSetting() { m_Variable = std::move(m_Saved); }
    XkScopedSetting(const XkScopedSetting&) = delete;
    XkScopedSetting& operator=(const XkScopedSetting&) = delete;

private:
    T& m_Variable;
    T m_Saved;
};

// Which user-interface actions an object offers, and carrying them out. The
// root of every persistent object and of the diagram's selection.
class XkActionProvider
{
public:
    // The translated name of every action by its full id; filled by
    // RefreshActionNames.
    static QMap<quint32, QString> c_ActionNames;
    // Loads a resource picture for a paint device at its own size; the user
    // interface installs it. The answer holds a QPixmap, or is null.
    static std::function<QVariant(const QString& resourceName, QPaintDevice* device)> c_PictureLoader;

    // Whether the object carries the action out itself.
    virtual bool SupportsAction(XkActionId id) const;
    // Adds the actions the object offers, with their states.
    virtual void Actions(XkActionMap& actions) const;
    // The on/off state of a toggle.
    virtual XkLogical ToggleActionValue(XkActionId id) const;
    // The entries of a custom submenu.
    virtual QStringList CustomActionMenu(XkActionId id) const;
    // The check state of each entry; empty: no check marks.
    virtual QVector<bool> CustomActionCheckMarks(XkActionId id) const;
    // An icon (a QPixmap in a QVariant) for each entry; empty: no icons.
    virtual QVariantList CustomActionIcons(XkActionId id, QPaintDevice* device) const;
    virtual void ExecuteAction(XkActionId id);
    virtual void ExecuteCustomAction(XkActionId id, int entry);
    virtual void ExecuteToggleAction(XkActionId id, bool on);
    // A text replacing the table's for this object; empty: the table's.
    virtual QString CustomActionName(XkActionId id) const;
    // An icon replacing the table's; null: the table's.
    virtual QVariant CustomActionIcon(XkActionId id, QPaintDevice* device) const;

    // Narrows a map that other selected objects filled to the actions this
    // object offers too.
    void DetermineActions(XkActionMap& actions) const;

    // Rebuilds the table of names in the current user-interface language.
    static void RefreshActionNames();
    static QString ActionName(XkActionId id);
    // The resource name of the action's picture, or empty.
    static QString ActionIconName(XkActionId id);
    // The action's picture (a QPixmap in a QVariant), or null.
    static QVariant ActionIcon(XkActionId id, QPaintDevice* device);

protected:
    XkActionProvider() = default;
    XkActionProvider(const XkActionProvider&) = default;
    XkActionProvider& operator=(const XkActionProvider&) = default;
    ~XkActionProvider() = default;

private:
    [[noreturn]] void ThrowUnknownAction(const char* operation, XkActionId id) const;
};

// The receiver of the events of reading property XML.
class XkDeserializer : public XkActionProvider
{
public:
    // The property names that several classes share.
    static constexpr QLatin1StringView c_AddressTag { "_Addr" };
    // On the root of clipboard property XML: the writing process's token.
    static constexpr QLatin1StringView c_ProcessTokenTag { "_Token" };
    static constexpr QLatin1StringView c_MemberIDTag { "_ID" };
    static constexpr QLatin1StringView c_ElementIDTag { "Id" };
    static constexpr QLatin1StringView c_RowSpanTag { "RowSpan" };
    static constexpr QLatin1StringView c_ColSpanTag { "ColSpan" };
    static constexpr QLatin1StringView c_TopOverlapTag { "TopOverlap" };
    static constexpr QLatin1StringView c_LeftOverlapTag { "LeftOverlap" };
    static constexpr QLatin1StringView c_MergeTag { "Merge" };
    static constexpr QLatin1StringView c_VerticalLineTag { "VertLine" };
    static constexpr QLatin1StringView c_VerticalLineWidthTag { "VertLineWidth" };
    static constexpr QLatin1StringView c_VerticalLineColorTag { "VertLineColor" };
    static constexpr QLatin1StringView c_VerticalLineStyleTag { "VertLineStyle" };
    static constexpr QLatin1StringView c_HorizontalLineTag { "HorLine" };
    static constexpr QLatin1StringView c_HorizontalLineWidthTag { "HorLineWidth" };
    static constexpr QLatin1StringView c_HorizontalLineColorTag { "HorLineColor" };
    static constexpr QLatin1StringView c_HorizontalLineStyleTag { "HorLineStyle" };
    static constexpr QLatin1StringView c_LeftBorderTag { "LeftBrd" };
    static constexpr QLatin1StringView c_LeftBorderWidthTag { "LeftBrdWidth" };
    static constexpr QLatin1StringView c_LeftBorderColorTag { "LeftBrdColor" };
    static constexpr QLatin1StringView c_LeftBorderStyleTag { "LeftBrdStyle" };
    static constexpr QLatin1StringView c_RightBorderTag { "RightBrd" };
    static constexpr QLatin1StringView c_RightBorderWidthTag { "RightBrdWidth" };
    static constexpr QLatin1StringView c_RightBorderColorTag { "RightBrdColor" };
    static constexpr QLatin1StringView c_RightBorderStyleTag { "RightBrdStyle" };
    static constexpr QLatin1StringView c_TopBorderTag { "TopBrd" };
    static constexpr QLatin1StringView c_TopBorderWidthTag { "TopBrdWidth" };
    static constexpr QLatin1StringView c_TopBorderColorTag { "TopBrdColor" };
    static constexpr QLatin1StringView c_TopBorderStyleTag { "TopBrdStyle" };
    static constexpr QLatin1StringView c_BottomBorderTag { "BottomBrd" };
    static constexpr QLatin1StringView c_BottomBorderWidthTag { "BottomBrdWidth" };
    static constexpr QLatin1StringView c_BottomBorderColorTag { "BottomBrdColor" };
    static constexpr QLatin1StringView c_BottomBorderStyleTag { "BottomBrdStyle" };
    static constexpr QLatin1StringView c_FillColorTag { "Backgrnd" };
    static constexpr QLatin1StringView c_TextColorTag { "Foregrnd" };
    static constexpr QLatin1StringView c_FillTag { "Fill" };
    static constexpr QLatin1StringView c_ForegroundColorTag { "ForegrndCol" };
    static constexpr QLatin1StringView c_BackgroundColorTag { "BackgrndCol" };
    static constexpr QLatin1StringView c_FontColorTag { "FontCol" };
    static constexpr QLatin1StringView c_SymbolStyleTag { "SymStyle" };
    static constexpr QLatin1StringView c_DefaultSymbolStyleTag { "DefSymStyle" };
    static constexpr QLatin1StringView c_UnitColorIndexTag { "UnitCol" };
    static constexpr QLatin1StringView c_UnitColorOrderTag { "UnitOrder" };
    static constexpr QLatin1StringView c_UnitNotFoundColorTag { "UnitNotFoundCol" };
    static constexpr QLatin1StringView c_ShowVariableSymbolOnFlowTag { "ShowVarSym" };
    static constexpr QLatin1StringView c_LogicalColorTag { "LogicCol" };
    static constexpr QLatin1StringView c_IntegerColorTag { "IntCol" };
    static constexpr QLatin1StringView c_StringColorTag { "StringCol" };
    static constexpr QLatin1StringView c_EnumColorTag { "EnumCol" };
    static constexpr QLatin1StringView c_ErrorColorTag { "ErrCol" };
    static constexpr QLatin1StringView c_UnitlessColorTag { "UnitlessCol" };
    static constexpr QLatin1StringView c_HorizontalAlignTag { "HorizAlign" };
    static constexpr QLatin1StringView c_VerticalAlignTag { "VertiAlign" };
    static constexpr QLatin1StringView c_ShapeTypeTag { "ShapeType" };
    static constexpr QLatin1StringView c_XTag { "X" };
    static constexpr QLatin1StringView c_YTag { "Y" };
    static constexpr QLatin1StringView c_WidthTag { "Width" };
    static constexpr QLatin1StringView c_HeightTag { "Height" };
    static constexpr QLatin1StringView c_AutoSizeTag { "AutoSize" };
    static constexpr QLatin1StringView c_HeadTag { "Head" };
    static constexpr QLatin1StringView c_TailTag { "Tail" };
    static constexpr QLatin1StringView c_MiddleTag { "Middle" };
    static constexpr QLatin1StringView c_VisibleTag { "Visible" };
    static constexpr QLatin1StringView c_NameSpanTag { "NameSpan" };
    static constexpr QLatin1StringView c_DataSpanTag { "DataSpan" };
    static constexpr QLatin1StringView c_NamePositionTag { "NamePos" };
    static constexpr QLatin1StringView c_DesiredWidthTag { "DesWidth" };
    static constexpr QLatin1StringView c_DesiredHeightTag { "DesHeight" };
    static constexpr QLatin1StringView c_OrientationTag { "Orient" };
    static constexpr QLatin1StringView c_LineTag { "Line" };
    static constexpr QLatin1StringView c_LineWidthTag { "LineWidth" };
    static constexpr QLatin1StringView c_LineColorTag { "LineColor" };
    static constexpr QLatin1StringView c_LineStyleTag { "LineStyle" };
    static constexpr QLatin1StringView c_FontTag { "Font" };
    static constexpr QLatin1StringView c_FontFamilyTag { "FontFam" };
    static constexpr QLatin1StringView c_FontSizeTag { "FontSize" };
    static constexpr QLatin1StringView c_FontItalicTag { "FontItalic" };
    static constexpr QLatin1StringView c_FontBoldTag { "FontBold" };
    static constexpr QLatin1StringView c_FontUnderlineTag { "FontUnder" };
    static constexpr QLatin1StringView c_FontStrikeoutTag { "FontStrike" };
    static constexpr QLatin1StringView c_DefinitionTag { "Def" };
    static constexpr QLatin1StringView c_LongSingularTag { "LSing" };
    static constexpr QLatin1StringView c_ShortSingularTag { "SSing" };
    static constexpr QLatin1StringView c_LongPluralTag { "LPlu" };
    static constexpr QLatin1StringView c_ShortPluralTag { "SPlu" };
    static constexpr QLatin1StringView c_DefinitionModeTag { "DefMode" };
    static constexpr QLatin1StringView c_SubscriptsTag { "Subscr" };
    static constexpr QLatin1StringView c_UseNativeDigitsTag { "NatDig" };
    static constexpr QLatin1StringView c_UseRegionalTag { "UseReg" };
    static constexpr QLatin1StringView c_SignSpaceTag { "SignSp" };
    static constexpr QLatin1StringView c_ShowShadowTag { "ShowShad" };
    static constexpr QLatin1StringView c_PosSignTag { "PosSign" };
    static constexpr QLatin1StringView c_SignFormatTag { "SignFor" };
    static constexpr QLatin1StringView c_LeadingZeroTag { "Lead0" };
    static constexpr QLatin1StringView c_DigitGroupingTag { "DigGrp" };
    static constexpr QLatin1StringView c_IntDigitGroupingTag { "IntDigGrp" };
    static constexpr QLatin1StringView c_UseLocalCurrNameTag { "LocCur" };
    static constexpr QLatin1StringView c_CurrFirstTag { "Cur1st" };
    static constexpr QLatin1StringView c_CurrSpaceTag { "CurSp" };
    static constexpr QLatin1StringView c_SignOnCurrTag { "SignCur" };
    static constexpr QLatin1StringView c_MinDecimalsTag { "MinDec" };
    static constexpr QLatin1StringView c_MinSignificanceTag { "MinSig" };
    static constexpr QLatin1StringView c_FormTag { "Form" };
    static constexpr QLatin1StringView c_ForceClock24Tag { "Clock24" };
    static constexpr QLatin1StringView c_IncludeSecondTag { "InclSec" };
    static constexpr QLatin1StringView c_IncludeMinuteTag { "InclMin" };
    static constexpr QLatin1StringView c_IncludeHourTag { "InclHr" };
    static constexpr QLatin1StringView c_DateIncludeTag { "InclDate" };
    static constexpr QLatin1StringView c_IncludeYearTag { "InclYr" };
    static constexpr QLatin1StringView c_IncludeMonthTag { "InclMth" };
    static constexpr QLatin1StringView c_IncludeDayTag { "InclDay" };
    static constexpr QLatin1StringView c_IncludeWeekDayTag { "InclWkday" };
    static constexpr QLatin1StringView c_ShortYearTag { "ShrtYr" };
    static constexpr QLatin1StringView c_MinDecimalsCurrTag { "MinDecCurr" };
    static constexpr QLatin1StringView c_MinDecimalsTimeTag { "MinDecTime" };
    static constexpr QLatin1StringView c_UseCustomFormatTag { "UseCust" };
    static constexpr QLatin1StringView c_UseSpecialFormatTag { "UseSpec" };
    static constexpr QLatin1StringView c_UseLongNameTag { "UseLongName" };
    static constexpr QLatin1StringView c_MonthAsNumberTag { "MnthAsNum" };
    static constexpr QLatin1StringView c_SignFormatCurrTag { "SignForCurr" };
    static constexpr QLatin1StringView c_AllowsIntegerFormatTag { "AwIntF" };
    static constexpr QLatin1StringView c_AllowsRealFormatTag { "AwRealF" };
    static constexpr QLatin1StringView c_AllowsDateFormatTag { "AwDateF" };
    static constexpr QLatin1StringView c_AllowsTimeFormatTag { "AwTimeF" };
    static constexpr QLatin1StringView c_AllowsCurrencyFormatTag { "AwCurrF" };
    static constexpr QLatin1StringView c_CurrentDockAreaTag { "CurDock" };
    static constexpr QLatin1StringView c_AnchorEdgeXTag { "AnchEX" };
    static constexpr QLatin1StringView c_AnchorEdgeYTag { "AnchEY" };
    static constexpr QLatin1StringView c_AnchoredToEdgeXTag { "AnchTEX" };
    static constexpr QLatin1StringView c_AnchoredToEdgeYTag { "AnchTEY" };
    static constexpr QLatin1StringView c_DockPlacementTag { "DockPlac" };
    static constexpr QLatin1StringView c_LeftMarginTag { "VCLeftM" };
    static constexpr QLatin1StringView c_RightMarginTag { "VCRightM" };
    static constexpr QLatin1StringView c_TopMarginTag { "VCTopM" };
    static constexpr QLatin1StringView c_BottomMarginTag { "VCBotM" };
    static constexpr QLatin1StringView c_AutoLeftMarginTag { "AutoLeftM" };
    static constexpr QLatin1StringView c_AutoRightMarginTag { "AutoRightM" };
    static constexpr QLatin1StringView c_AutoTopMarginTag { "AutoTopM" };
    static constexpr QLatin1StringView c_AutoBottomMarginTag { "AutoBotM" };
    static constexpr QLatin1StringView c_CurrentDiagramTag { "CurrDia" };
    static constexpr QLatin1StringView c_RootNamedObjectTag { "RootNO" };
    static constexpr QLatin1StringView c_IndirectMarkTag { "IndMrk" };
    static constexpr QLatin1StringView c_DelayMarkTag { "DelMrk" };
    static constexpr QLatin1StringView c_InitMarkTag { "InitMrk" };
    static constexpr QLatin1StringView c_ShowLinksTag { "ShLnk" };
    static constexpr QLatin1StringView c_ShowIndirectLinksTag { "ShIndLnk" };
    static constexpr QLatin1StringView c_ShowDelayLinksTag { "ShDelLnk" };
    static constexpr QLatin1StringView c_ShowInitLinksTag { "ShInitLink" };
    static constexpr QLatin1StringView c_ZoomTag { "Zoom" };
    static constexpr QLatin1StringView c_ShowClustersTag { "ShowClusters" };
    static constexpr QLatin1StringView c_CurrentBookTag { "CurrBook" };
    static constexpr QLatin1StringView c_HomeDiagramTag { "HomeDia" };
    static constexpr QLatin1StringView c_PathSettingTag { "PathS" };
    static constexpr QLatin1StringView c_UnitColoringSettingTag_obsolete { "UnColS" };
    static constexpr QLatin1StringView c_ColoringTag { "ColS" };
    static constexpr QLatin1StringView c_OpenLanSettingTag { "OpLanS" };
    static constexpr QLatin1StringView c_UnitColorPaletteTag { "UnColP" };
    static constexpr QLatin1StringView c_PaletteTag { "DocPal" };
    static constexpr QLatin1StringView c_AutoPointsTag { "AutPts" };
    static constexpr QLatin1StringView c_ControlPointsTag { "ConPts" };
    static constexpr QLatin1StringView c_PathShapeTag { "PathShp" };
    static constexpr QLatin1StringView c_LevelSettingTag { "LevSet" };
    static constexpr QLatin1StringView c_ForkClassTag { "ForkCl" };
    static constexpr QLatin1StringView c_TipLockedTag { "TipLock" };
    static constexpr QLatin1StringView c_ConnectorTag { "Conn" };
    static constexpr QLatin1StringView c_TailConnectorTag { "TailConn" };
    static constexpr QLatin1StringView c_TailTipLockedTag { "TailTipL" };
    static constexpr QLatin1StringView c_LockedToCenterTag { "LockCen" };
    static constexpr QLatin1StringView c_PercentageAlongMainTag { "PerMain" };
    static constexpr QLatin1StringView c_CenterLockedTag { "CenLock" };
    static constexpr QLatin1StringView c_CenterIdxTag { "CenIdx" };
    static constexpr QLatin1StringView c_OuterShapeTag { "OutShp" };
    static constexpr QLatin1StringView c_CustomShapeTag { "CustShp" };
    static constexpr QLatin1StringView c_MinSizeTag { "MinSize" };
    static constexpr QLatin1StringView c_MaxSizeTag { "MaxSize" };
    static constexpr QLatin1StringView c_NamesTag { "Names" };
    static constexpr QLatin1StringView c_DisplayDimNamesTag { "DisDN" };
    static constexpr QLatin1StringView c_UseIconTag { "UseIco" };
    static constexpr QLatin1StringView c_UseSymbolTag { "UseSym" };
    static constexpr QLatin1StringView c_PictureIdTag { "PicId" };
    static constexpr QLatin1StringView c_TextPathTag { "TxtPth" };
    static constexpr QLatin1StringView c_ConsolidateTag { "Cons" };
    static constexpr QLatin1StringView c_SyncFormattingTag { "SyncFormat" };
    static constexpr QLatin1StringView c_SyncPlacementTag { "SyncPlacement" };
    static constexpr QLatin1StringView c_ViewPathSettingTag { "ViewPathSetting" };

    virtual ~XkDeserializer();

    // What the properties dialog asks of the objects of a selection.
    virtual bool PropertyReadOnly(const QString& name) const;
    virtual bool SupportsProperty(const QString& name) const;
    // Whether the property has more than one value inside the object.
    virtual bool PropertyMultiple(const QString& name) const;
    // Adds the pages the object offers, each with its state.
    virtual void PropertyPages(XkPropertyPageMap& pages) const;
    // Told before the properties dialog sets a property.
    virtual void OnPropertyChanging(const QString& name);
    // False for the name properties, whose changes the model records itself.
    virtual bool GenerateSetPropertyUndo(const QString& name);
    // Sets one property from the bytes of its property-XML value.
    virtual void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context);
    // Character data of the element.
    virtual void Contents(const QString& text);
    virtual void EndElement(XkDeserializeContext& context);
    // A new factory that can create an object of this kind again by tag.
    virtual XkRCreator* Creator();
    virtual void PostUndelete(bool topLevel);
    // Told after a paste created the object; false drops it from the paste.
    virtual bool PostCopy(XkDeserializeContext& context);
    virtual void OnPostCopyFinished();
    // True for receivers that only steer the reader (collections, roots).
    virtual bool IsMetaDeserializer() const;
    // Whether the element's stored address may be registered while reading.
    virtual bool AddressMappable() const;
    // The receiver of a child element: a new child, a collection
    // deserializer, an existing member, or the discarder.
    virtual XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes);

    // Run by the parent receiver for each element start: creates the child's
    // receiver, announces it and applies the attributes in document order.
    XkDeserializer* StartElement(
        const QString& tag, const QXmlStreamAttributes& attributes, XkDeserializeContext& context);
    // Decodes the hexadecimal text and sets the property from its bytes.
    void SetProperty(const QString& name, const QString& hexText, XkDeserializeContext& context);
    // Narrows a map of pages to those this object offers too.
    void DeterminePropertyPages(XkPropertyPageMap& pages) const;

    // True for the properties that change the model.
    static bool ModelChanging(const QString& name);
    // Hexadecimal text to bytes, two characters a byte (an odd last one is
    // ignored).
    static void StringToByte(QStringView text, QByteArray& bytes);

protected:
    // Throws XkSystemException with the format's %1 set to the dynamic class
    // name and %2 to the argument.
    [[noreturn]] void ThrowFault(int line, const QString& format) const;
    [[noreturn]] void ThrowFault(int line, const QString& format, const QString& argument) const;
};

// A persistent object: a tag, an element id, its property-XML form and
// property texts by name.
class XkSerializable : public XkDeserializer, public XkLiveObject
{
public:
    // The outermost element of set-property texts.
    static constexpr QLatin1StringView c_PropertyTag { "_SetProp" };

    // State of the operation running on this thread: each thread has its
    // own copy, so that two documents can load, store or compile on two
    // threads at once. The command or loader that starts an operation sets
    // these with XkScopedSetting, so they are restored on every way out.
    static thread_local qint32 c_StoreVersion; // the store version being written
    static thread_local qint32 c_LoadVersion; // the store version being read
    static const qint32 c_ReadVersions[100]; // oldest version that reads each version
    static thread_local bool c_NondiscardingDelete; // deletes keep objects for undo
    static thread_local bool c_UseAddressMap; // storing, opening, exporting, importing
    static thread_local bool c_PastingIntoSameDocument; // paste and drop: one document
    static thread_local bool c_SetPropertyOperation; // a property is being set
    static thread_local bool c_CopyOperation; // objects are being copied
    static thread_local bool c_IncludeOperation; // a drop includes the dropped objects
    static thread_local bool c_CreateOperation; // objects are being created
    static thread_local XkNamedObject* c_pCopyRoot; // the named object at the root of a copy
    static thread_local XkSerializable* c_pToplevelDelete; // the object the user deleted
    static thread_local XkExternalDocument* c_LoadingExternal; // the library being read
    static thread_local bool c_LoadingForeignExternal; // a linked spreadsheet model is read
    static thread_local bool c_ExcludeViewOnLoadExternal; // leave the library's views out
    static thread_local QString c_LoadingName; // the name of the file being opened

    // How references to objects are written and read: as live ids of the
    // running process by default, as element ids for legacy documents. What
    // is read is a key for the load context or the registry, never a
    // pointer.
    static thread_local QString (*SerializeAddress)(const XkSerializable* object);
    static thread_local XkLiveId (*DeserializeAddress)(QDataStream& stream);

    virtual quint32 ElementId() const;
    virtual void SetElementId(quint32 id);
    // Told by the delete command; topLevel: the object the user deleted.
    virtual void PreDelete(bool topLevel);
    // The element name under which the object is written.
    virtual QString Tag() const = 0;
    virtual void Serialize(QTextStream& stream) const;
    // The existing member with that tag and member id.
    virtual XkSerializable* Member(const QString& tag, const QString& memberId);
    virtual QString PropertyToString(const QString& name) const;
    // The text of the value the property would have when set to automatic.
    virtual QString AutoPropertyToString(const QString& name) const;
    virtual bool GenerateUndoOnCopy() const;
    virtual void AddCopyPreDeleteCommands();
    virtual int GetGalleryContext() const;
    virtual void SerializeProperties(QTextStream& stream) const;
    virtual void SerializeContents(QTextStream& stream) const;
    virtual void SerializeChildren(QTextStream& stream) const;
    virtual const XkSerializable* Address() const;
    virtual bool HasSerializableContents() const;
    virtual bool HasSerializableChildren() const;
    virtual bool MustSerializeAddress() const;

    bool IsMetaDeserializer() const override;

    void SerializeToString(QString& text) const;
    QString SerializeToString() const;
    // A blank, the name, "=", and the property's text in double quotes.
    QString SerializeProperty(const QString& name) const;
    // Writes one attribute: a blank, the name, "=", the value in quotes.
    static void PropertyToStream(const QString& name, const QString& value, QTextStream& stream);

    // The object's live id in full 64 bits (issued now if it had none);
    // null writes 0.
    static QString SerializeAddressAsLiveId(const XkSerializable* object);
    static QString SerializeAddressAsId(const XkSerializable* object);
    static XkLiveId DeserializeAddressFromLiveId(QDataStream& stream);
    static XkLiveId DeserializeAddressFromId(QDataStream& stream);
    // The live id in lower-case hexadecimal without leading zeros; null
    // writes "0".
    static QString AddressToHex(const XkSerializable* object);
    // The id of such a text; 0 when it is empty, longer than 16 digits or
    // holds any other character.
    static XkLiveId AddressFromHex(QStringView text);
};

// Swallows an element with everything inside it; classes return
// c_Discarder for elements they read and throw away.
class XkDiscardingDeserializer : public XkSerializable
{
public:
    static XkDiscardingDeserializer c_Discarder;

    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    void Contents(const QString& text) override;
    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
    bool AddressMappable() const override;
    QString Tag() const override;
    bool GenerateUndoOnCopy() const override;
};

// Collects one element of a collection and inserts it when the element
// ends. Created on the heap by the parent's CreateElement for each element
// it handles; deletes itself in EndElement.
class XkCollectionDeserializer : public XkDeserializer
{
public:
    void EndElement(XkDeserializeContext& context) override;
    virtual void Insert() = 0;
};

// A shared factory that creates the object of a tag, in given storage or
// allocated. Each subclass knows the tags of one parent's children and the
// arguments their constructors need.
class XkRCreator : public XkShared<XkRCreator>
{
public:
    virtual ~XkRCreator();
    // The new object, constructed in storage when it is given.
    virtual XkSerializable* Create(const QString& tag, XkDeserializeContext& context, void* storage);
};

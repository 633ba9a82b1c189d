#pragma once

// The types that the book's public calls name, declared without their headers; a caller includes the header of a
// type it uses.

class Annot;
class AnnotationBook;
class Annots;
class Articles;
class BookAnnotations;
class BookExchange;
class BookJobs;
class BookLauncher;
class BookLayout;
class BookPageDrawing;
class BookPageImages;
class BookPrompts;
class BookSelections;
class CMyPDF;
class CPageImageCache;
class CPageTurnTool;
class CPDFAnnotList;
class CFormXMLDoc;
class CPDFFormFields;
class CVeltoTestManager;
class CPDFBookJob;
class CPDFTextEngine;
class CPDFUserBookmarkList;
class CPropertyMap;
class CTextFindTool;
class CTextSelection;
class CVeltoAnnotation;
class CVeltoAnnotManager;
class CTalkClient;
class CUserTagManager;
class EmbeddedFiles;
class GString;
class Link;
class LinkAction;
class LinkDest;
class Links;
class Object;
class OptionalContentGroup;
class OutlineEditor;
class PDFDoc;
class QPainter;
class TextWord;
class TPath;
class XDocEdit;
class XVeltoIncrementalWriter;
struct CPageViewInfo;
struct CropSelection;
struct LayoutSnapshot;
struct PrintJobInfo;
struct TextRunInfo;
struct TextSegment;
struct VisitedActions;
enum class BookCursor : int;
enum class TagEdge : int;

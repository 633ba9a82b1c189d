#pragma once

#include <QPoint>
#include <QString>
#include <memory>
#include <unordered_set>
#include <vector>

class ActionQuiz;
class Annot;
class CPDFFormFields;
class GString;
class Annots;
class BookContext;
class BookGeometry;
class BookNavigation;
class BookPageDrawing;
class BookPageImages;
class Link;
class LinkAction;
class LinkDest;
class LinkGoTo;
class LinkJavaScript;
class LinkGoToR;
class LinkHide;
class LinkLaunch;
class LinkMedia;
class LinkMediaExecute;
class LinkNamed;
class LinkResetForm;
class LinkSetOCGState;
class LinkSubmitForm;
class LinkURI;
class Links;
class BookLauncher;

// What one run of actions has met, so that /Next chains and media commands that lead back to themselves end:
// actions reached through a reference and the annotations that media commands played, by object number, and the
// direct actions that are running, by identity (they all carry the number -1, so the number cannot tell them
// apart).
struct VisitedActions {
  std::unordered_set<int> numbers;
  std::unordered_set<const LinkAction*> direct;
  // How deep the run is nested now; a chain of distinct actions deeper than a limit ends there, not in the stack.
  int depth = 0;
};

// The book's action executor: it carries out one PDF action and the actions of its /Next chain, on the book
// (navigation, view mode, fit, layers), through the desktop (files, addresses, other instances) or as a request to
// the page window. Beside it stand the link and annotation look-ups that the window and the executor share. It
// keeps no state between calls.
//
// Threads: GUI thread only. It takes the document lock to read the document, and the book lock while layers switch.
class BookActions {
 public:
  BookActions(BookContext& context, BookGeometry& geometry, BookNavigation& navigation, BookPageImages& images,
              BookPageDrawing& drawing)
      : context_(context), geometry_(geometry), navigation_(navigation), images_(images), drawing_(drawing) {}
  BookActions(const BookActions&) = delete;
  BookActions& operator=(const BookActions&) = delete;

  // Where files, addresses and new instances go; not owned. Null: the desktop's.
  void SetLauncher(BookLauncher* launcher) { launcher_ = launcher; }
  BookLauncher& Launcher() const;
  // The quiz manager of a quiz book, which scores submitted quizzes and erases a question's answers; not owned.
  // Null in other books.
  void SetQuiz(ActionQuiz* quiz) { quiz_ = quiz; }

  // Runs the action and its /Next chain; how many actions went somewhere.
  int ExecuteAction(LinkAction* action, Annot* annot, VisitedActions* visited = nullptr,
                    const QString* trigger = nullptr);
  std::unique_ptr<LinkDest> FindNamedDest(const GString& name) const;
  Links* GetPageLinks(int page) const;
  LinkAction* GetLinkActionAt(QPoint point) const;
  Link* FindLinkAt(QPoint point) const;
  Link* FindLinkByObjNum(int page, int number) const;
  Annot* FindAnnotAt(QPoint point) const;
  Annot* FindAnnotByRef(int number, int generation, int page) const;
  Annots* GetPageAnnots(int page) const;
  int InvalidateChangedAnnots();

 private:
  int RunOne(LinkAction& action, Annot* annot, VisitedActions& visited, const QString* trigger);
  int RunNext(const LinkAction& action, Annot* annot, VisitedActions& visited, const QString* trigger);
  int GoTo(const LinkGoTo& action);
  int GoToRemote(const LinkGoToR& action);
  int Launch(const LinkLaunch& action);
  int OpenUri(const LinkURI& action);
  int RunNamed(const LinkNamed& action);
  void PlayMedia(LinkMedia& action, Annot* annot);
  void PrepareMedia(LinkMedia& action, Annot* annot);
  void RunMediaCommand(const LinkMediaExecute& action, VisitedActions& visited, const QString* trigger);
  void SetLayerStates(const LinkSetOCGState& action);
  // The form actions (book_form_actions.cpp).
  void HideFields(const LinkHide& action);
  void SubmitForm(LinkSubmitForm& action);
  void ResetForm(LinkResetForm& action, Annot* annot);
  // A document script, or the script of the field that owns the annotation, for the trigger.
  void RunJavaScript(const LinkJavaScript& action, Annot* annot, const QString* trigger);
  // Sets each field to its default value (DV), or to the empty value when it has none; the number of fields set.
  int ResetFields(CPDFFormFields& fields, const std::vector<int>& numbers);
  // The annotation manager's and the book's modified flags.
  void MarkFormChanged();
  // Sends code 10 for the named destination; 1 when it was found.
  int GoToNamed(const GString& name);
  // The page and page-space point under a client point; page 0 or less when no page lies there.
  int PageAt(QPoint point, double& x, double& y) const;

  BookContext& context_;
  BookGeometry& geometry_;
  BookNavigation& navigation_;
  BookPageImages& images_;
  BookPageDrawing& drawing_;
  BookLauncher* launcher_ = nullptr;
  ActionQuiz* quiz_ = nullptr;
};

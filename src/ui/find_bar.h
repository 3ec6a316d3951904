// SPDX-License-Identifier: MIT
#pragma once
// The find bar under the list: a search field, Previous and Next, and a word on how the search
// went. It looks through the list a slice at a time between events, so a long list that holds
// no match never stalls the window.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace torvel::ui {

class RichOutEdit;

class FindBar : public QWidget {
  Q_OBJECT

 public:
  /// A hidden bar that searches `view`.
  explicit FindBar(RichOutEdit& view, QWidget* parent = nullptr);

  /// Shows the bar with its field focused and its text selected.
  void Open();
  /// Hides the bar and gives the list the focus back.
  void Close();
  /// Selects the next match after the selection, or the one before it, going round the list.
  void FindNext();
  void FindPrevious();
  /// Whether a search is still looking.
  bool Searching() const { return doc_ != nullptr; }

  QLineEdit* field = nullptr;
  QLabel* status = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// Starts looking from the selection's start (as the text is typed) or past it.
  void Start(bool backward, bool fromSelectionStart);
  /// Looks through blocks for a few milliseconds, then lets the window answer.
  void Step();
  void Found(int position);
  void Stop(const QString& outcome);

  RichOutEdit& view_;
  QTimer stepper_;
  QString query_;
  bool backward_ = false;
  // Where the search is: the document it started in and the count of its text's changes
  // then, the block and the position in it to look from (-1: its whole text), and how many
  // blocks are left.
  QPointer<QTextDocument> doc_;
  int changes_ = 0;
  int block_ = 0;
  int offset_ = -1;
  int blocksLeft_ = 0;
  bool wrapped_ = false;
};

}  // namespace torvel::ui

/*
 * Builds a screen from nested layouts: a column of rows, each row a line of cells, each cell an
 * optional caption above its control. The methods that make a control tie the data-aware ones to a
 * field through bind and hand the widget to Add, which places it in the current row and extends
 * the tab order. FRow is that current row, created on demand and given up by Linha, so the order
 * of the calls decides both the layout and the tab order.
 */
#include "ZQFormBuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TZQFormBuilder::TZQFormBuilder(QWidget* area, TZQDataSet* dataSet)
    : FArea(area), FDataSet(dataSet), FRows(new QVBoxLayout(area)) {
  FRows->setContentsMargins(0, 0, 0, 0);
  // This stretch stays the last item of FRows and keeps the rows at the top; row() counts on it
  // when it inserts at count() - 1.
  FRows->addStretch(1);
}

QHBoxLayout* TZQFormBuilder::row() {
  if (!FRow) {
    FRow = new QHBoxLayout;
    FRowStretches = false;
    FRows->insertLayout(FRows->count() - 1, FRow);
    // The row ends in a stretch as well, which holds the cells to the left. Add inserts before it,
    // so it must be there before the first cell.
    FRow->addStretch(1);
  }
  return FRow;
}

TZQFormBuilder& TZQFormBuilder::Linha() {
  // The old row stays in FRows; only the pointer is dropped. The next row is made by the next Add,
  // so calling this twice leaves no empty row.
  FRow = nullptr;
  return *this;
}

void TZQFormBuilder::fixWidth(QWidget* w, int chars) {
  if (chars <= 0) return;
  // With an average character of 7 pixels, 10 characters give 7 * 10 + 28 = 98 pixels.
  w->setFixedWidth(w->fontMetrics().averageCharWidth() * chars + 28);
}

QWidget* TZQFormBuilder::Add(QWidget* control, QLabel* label, int chars) {
  QHBoxLayout* r = row();
  auto* cell = new QVBoxLayout;
  cell->setSpacing(2);
  if (label) {
    cell->addWidget(label);
    // The caption names the control: its mnemonic reaches it.
    if (!label->buddy() && control->focusPolicy() != Qt::NoFocus) label->setBuddy(control);
  }
  cell->addWidget(control);
  cell->addStretch(0);
  fixWidth(control, chars);
  // Two controls with 0 in the same row both get a stretch of 1 and share its spare width.
  const bool stretches = chars == 0;
  r->insertLayout(r->count() - 1, cell, stretches ? 1 : 0);
  if (stretches && !FRowStretches) {
    // The row's trailing stretch is only for rows of fixed-width controls.
    r->setStretch(r->count() - 1, 0);
    FRowStretches = true;
  }
  // Tab order is chained from the last control that takes the focus; one that takes none is left
  // out of the chain and of FControles.
  if (!FControles.isEmpty() && control->focusPolicy() != Qt::NoFocus)
    QWidget::setTabOrder(FControles.last(), control);
  if (control->focusPolicy() != Qt::NoFocus) FControles << control;
  return control;
}

void TZQFormBuilder::bind(TZQDataControl* c, const QString& field) {
  // The dataset is read at this moment, so SetDataSet affects only the controls made after it.
  if (FDataSet && !field.isEmpty()) c->SetDataSource(FDataSet, field);
}

TZQDBEdit* TZQFormBuilder::Edit(const QString& field, const QString& caption, int chars, TEditCharCase charCase) {
  auto* e = new TZQDBEdit;
  e->SetLabelCaption(caption);
  e->SetCharCase(charCase);
  bind(e, field);
  Add(e, e->Label(), chars);
  return e;
}

TZQDBEdit* TZQFormBuilder::Mascara(const QString& field, const QString& caption, const QString& delphiMask, int chars) {
  auto* e = new TZQDBEdit;
  e->SetLabelCaption(caption);
  e->SetEditMask(delphiMask);
  bind(e, field);
  // Without a width the mask decides: the date mask used by Data shows 10 positions, which gives
  // 12 characters.
  Add(e, e->Label(), chars > 0 ? chars : e->EditMask().Length() + 2);
  return e;
}

TZQDBEdit* TZQFormBuilder::Data(const QString& field, const QString& caption) {
  return Mascara(field, caption, QStringLiteral("!99/99/0000;1;_"));
}

TZQDBEdtBtn* TZQFormBuilder::EditBotao(const QString& field, const QString& caption, int chars) {
  auto* e = new TZQDBEdtBtn;
  e->SetLabelCaption(caption);
  bind(e, field);
  Add(e, e->Label(), chars);
  return e;
}

TZQDBComboBox* TZQFormBuilder::Combo(const QString& field, const QString& caption, const QStringList& items,
                                     const QStringList& values, int chars) {
  auto* c = new TZQDBComboBox;
  c->SetLabelCaption(caption);
  c->SetItems(items, values);
  bind(c, field);
  Add(c, c->Label(), chars);
  return c;
}

TZQDBCheckBox* TZQFormBuilder::Check(const QString& field, const QString& caption) {
  auto* c = new TZQDBCheckBox(caption);
  bind(c, field);
  // The blank caption takes the same line as a real one, so the box stands level with the controls
  // beside it.
  auto* spacer = new QLabel(QStringLiteral(" "));
  Add(c, spacer, -1);
  return c;
}

TZQDBMemo* TZQFormBuilder::Memo(const QString& field, const QString& caption, int lines) {
  auto* m = new TZQDBMemo;
  m->SetLabelCaption(caption);
  m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 12);
  bind(m, field);
  Add(m, m->Label(), 0);
  return m;
}

TZQLockup* TZQFormBuilder::Lockup(const QString& field, const QString& caption, const QString& commandText,
                                  const QString& resultField, int chars) {
  auto* l = new TZQLockup;
  l->SetLabelCaption(caption);
  l->CommandText = commandText;
  l->ResultField = resultField;
  bind(l, field);
  auto* pair = new QWidget;
  auto* h = new QHBoxLayout(pair);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(l);
  h->addWidget(l->Display(), 1);
  fixWidth(l, chars);
  // The pair is what stretches over the row; the key edit was fixed to chars above, and the
  // display takes the remaining width.
  Add(pair, l->Label(), 0);
  // The pair takes no focus itself: the tab order goes to the key edit.
  if (!FControles.isEmpty()) QWidget::setTabOrder(FControles.last(), l);
  FControles << l;
  return l;
}

TZQDBGrid* TZQFormBuilder::Grade(TZQDataSet* rows, const QList<TZQGridColumn>& columns) {
  auto* g = new TZQDBGrid;
  g->SetDataSet(rows);
  g->SetColumns(columns);
  Add(g, nullptr, 0);
  // The grid takes the height the window has to spare: its row among the rows, the grid in
  // its cell.
  FRows->setStretchFactor(FRow, 1);
  // Left at 1, the bottom stretch would compete with the grid's row for the spare height.
  FRows->setStretch(FRows->count() - 1, 0);
  // The cell made by Add is not kept, so the whole row is searched. setStretchFactor changes
  // nothing in a cell without the grid, and the trailing stretch has no layout and is passed over.
  for (int i = 0; i < FRow->count(); ++i)
    if (auto* cell = qobject_cast<QBoxLayout*>(FRow->itemAt(i)->layout())) cell->setStretchFactor(g, 1);
  return g;
}

TZQEdit* TZQFormBuilder::EditLivre(const QString& caption, int chars) {
  auto* e = new TZQEdit;
  e->SetLabelCaption(caption);
  Add(e, e->Label(), chars);
  return e;
}

TZQMaskEdit* TZQFormBuilder::MascaraLivre(const QString& caption, const QString& delphiMask, int chars) {
  auto* e = new TZQMaskEdit(nullptr, delphiMask);
  e->SetLabelCaption(caption);
  Add(e, e->Label(), chars > 0 ? chars : e->EditMask().Length() + 2);
  return e;
}

TZQComboBox* TZQFormBuilder::ComboLivre(const QString& caption, const QStringList& items, int chars) {
  auto* c = new TZQComboBox;
  c->SetLabelCaption(caption);
  c->addItems(items);
  Add(c, c->Label(), chars);
  return c;
}

QPushButton* TZQFormBuilder::Botao(const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setAutoDefault(true);
  auto* spacer = new QLabel(QStringLiteral(" "));
  Add(b, spacer, -1);
  return b;
}

TZQBevel* TZQFormBuilder::Grupo(const QString& caption) {
  auto* g = new TZQBevel(caption);
  // The frame counts as one control here; what is built inside it is listed by the inner builder,
  // not by this one.
  Add(g, nullptr, 0);
  return g;
}

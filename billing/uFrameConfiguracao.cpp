/*
 * Keeps a list of selectable rows in an in-memory dataset shown by a grid, with the selection of a
 * row stored as 'T' or 'F' in STATUS. FCampos and FColunas describe the dataset and the grid, so
 * recria can rebuild both after CleanDataSet has closed the list or FieldsAdd has extended it.
 * Extra fields are added first, then rows through ItemAdd, which reopens a closed list. Clicks and
 * the space bar go through SetValueRegistry, and the three buttons through AlteraSelecao.
 */
#include "uFrameConfiguracao.h"

#include "forms/ZQDialogs.h"
#include "forms/ZQModal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TFrameConfiguracao::TFrameConfiguracao(QWidget* parent) : QWidget(parent) {
  cdsItens = new TZQMemDataSet({}, this);
  FCampos = {{QStringLiteral("CODIGO"), QMetaType::Int},
             {QStringLiteral("DESCRICAO"), QMetaType::QString, 100},
             {QStringLiteral("STATUS"), QMetaType::QString, 1}};
  FColunas = {ColunaDaGrade(QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição"), 60),
              ColunaDaGrade(QStringLiteral("STATUS"), QStringLiteral("Status"), 6, Qt::AlignCenter)};
  grdItens = new TZQDBGrid;
  grdItens->TitleClickSorts = false;
  grdItens->SetDataSet(cdsItens);
  // The filter sees key presses before the grid does, which lets eventFilter take the space bar
  // for the toggle.
  grdItens->installEventFilter(this);
  grdItens->OnDrawColumnCell = [this](int row, const QString& field, TZQCellStyle& s) {
    if (row % 2) s.background = QColor(0xEE, 0xF2, 0xF8);
    if (TZQField* f = cdsItens->FieldByName(field); f && IsFieldForCheck(f)) {
      const bool marcado = cdsItens->RowValue(row, field).toString() == QLatin1String("T") ||
                           cdsItens->RowValue(row, field).toBool();
      s.text = marcado ? QStringLiteral("☑") : QStringLiteral("☐");
    }
  };
  // SetValueRegistry works on the current record, so the clicked row must become current before
  // the toggle. Clicks on a column that holds no check value end before the record is moved.
  grdItens->OnCellClick = [this](int row, const QString& field) {
    if (cdsItens->IsEmpty()) return;
    TZQField* f = cdsItens->FieldByName(field);
    if (!f || !IsFieldForCheck(f)) return;
    cdsItens->SetRecNo(row);
    SetValueRegistry(field);
  };
  btnMarcar = new QPushButton(QStringLiteral("Marcar todos"));
  btnDesmarcar = new QPushButton(QStringLiteral("Desmarcar todos"));
  btnInverter = new QPushButton(QString::fromUtf8("Inverter seleção"));
  connect(btnMarcar, &QPushButton::clicked, this, [this] { if (!cdsItens->IsEmpty()) AlteraSelecao(MarkALL); });
  connect(btnDesmarcar, &QPushButton::clicked, this, [this] { if (!cdsItens->IsEmpty()) AlteraSelecao(UnMarkALL); });
  connect(btnInverter, &QPushButton::clicked, this, [this] { if (!cdsItens->IsEmpty()) AlteraSelecao(RevertMark); });
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(grdItens, 1);
  auto* h = new QHBoxLayout;
  h->addWidget(btnMarcar);
  h->addWidget(btnDesmarcar);
  h->addWidget(btnInverter);
  h->addStretch();
  v->addLayout(h);
  recria();
}

// Rebuilds the dataset and the grid columns from the two stored definitions. The buttons come last
// because their state follows Active(), which is settled only once the dataset has been created.
void TFrameConfiguracao::recria() {
  cdsItens->SetIndexFieldNames(QString());
  cdsItens->CreateDataSet(FCampos);
  grdItens->SetColumns(FColunas);
  atualizaBotoes();
}

void TFrameConfiguracao::atualizaBotoes() {
  for (QPushButton* b : {btnMarcar, btnDesmarcar, btnInverter}) b->setEnabled(cdsItens->Active());
}

bool TFrameConfiguracao::IsFieldForCheck(const TZQField* field) {
  if (!field) return false;
  return field->DataType().id() == QMetaType::Bool || field->FieldName() == QLatin1String("STATUS");
}

// The field goes into the stored definitions, not just the open dataset, so it survives later
// calls of CleanDataSet and recria. Add fields before filling rows, because the list is closed and
// created again here.
void TFrameConfiguracao::FieldsAdd(const QString& FieldName, QMetaType::Type FieldType, int FieldSize, bool ShowInGrid,
                                   const QString& GridCaption, int ColumnSize) {
  CleanDataSet();
  FCampos << TZQFieldDef{FieldName.toUpper(), FieldType, FieldSize};
  if (ShowInGrid) {
    TZQGridColumn c = ColunaDaGrade(FieldName.toUpper(), GridCaption, ColumnSize);
    if (FieldType == QMetaType::Bool || (FieldType == QMetaType::QString && FieldSize == 1)) c.alignment = Qt::AlignCenter;
    // Inserting before the last column keeps Status at the right edge and the added columns in
    // call order: with Descrição and Status present the first new one goes to index 1, the next to
    // index 2.
    FColunas.insert(qMax(0, int(FColunas.size()) - 1), c);
  }
  recria();
}

void TFrameConfiguracao::ItemAdd(int Codigo, const QString& Descricao, bool Status) {
  ItemAdd(Codigo, Descricao, Status, {}, {});
}

// Opens the list if needed and posts one row. The description is cut to the 100 characters its
// field is declared with. Extra values pair with field names by position: surplus entries of the
// longer list are ignored, and so are names the dataset does not know.
void TFrameConfiguracao::ItemAdd(int Codigo, const QString& Descricao, bool Status, const QVariantList& valores,
                                 const QStringList& campos) {
  if (!cdsItens->Active()) recria();
  cdsItens->Append();
  cdsItens->FieldByName(QStringLiteral("CODIGO"))->SetValue(Codigo);
  cdsItens->FieldByName(QStringLiteral("DESCRICAO"))->SetValue(Descricao.left(100));
  cdsItens->FieldByName(QStringLiteral("STATUS"))->SetValue(Status ? QStringLiteral("T") : QStringLiteral("F"));
  for (int i = 0; i < qMin(valores.size(), campos.size()); ++i)
    if (TZQField* f = cdsItens->FieldByName(campos[i])) f->SetValue(valores[i]);
  cdsItens->Post();
}

// On success the found row is also the current one, which ItemDel and ItemUpd rely on. A closed
// list counts as not found, so those calls then do nothing.
bool TFrameConfiguracao::localiza(int codigo) {
  return cdsItens->Active() && cdsItens->Locate(QStringLiteral("CODIGO"), {codigo});
}

void TFrameConfiguracao::ItemDel(int Codigo) {
  if (localiza(Codigo)) cdsItens->Delete();
}

void TFrameConfiguracao::ItemUpd(int Codigo, const QString& Descricao, bool Status) {
  if (!localiza(Codigo)) return;
  cdsItens->Edit();
  cdsItens->FieldByName(QStringLiteral("DESCRICAO"))->SetValue(Descricao.left(100));
  cdsItens->FieldByName(QStringLiteral("STATUS"))->SetValue(Status ? QStringLiteral("T") : QStringLiteral("F"));
  cdsItens->Post();
}

void TFrameConfiguracao::ItemUpd(int Codigo, bool Status) {
  if (!localiza(Codigo)) return;
  cdsItens->Edit();
  cdsItens->FieldByName(QStringLiteral("STATUS"))->SetValue(Status ? QStringLiteral("T") : QStringLiteral("F"));
  cdsItens->Post();
}

// Reads rows by index without moving the current record; SetValueRegistry calls this in the middle
// of a toggle and still needs its own row to be current.
int TFrameConfiguracao::GetTotalRegistrosSelecionados() const {
  int n = 0;
  for (int i = 0; i < cdsItens->RecordCount(); ++i)
    if (cdsItens->RowValue(i, QStringLiteral("STATUS")).toString() == QLatin1String("T")) ++n;
  return n;
}

void TFrameConfiguracao::SetValueRegistry(const QString& field) {
  TZQField* f = cdsItens->FieldByName(field);
  if (!f || cdsItens->IsEmpty()) return;
  const bool booleano = f->DataType().id() == QMetaType::Bool;
  // A Bool field is negated; in a text field anything other than 'T', an empty value included,
  // becomes 'T'.
  const QVariant novo = booleano ? QVariant(!f->Value().toBool())
                                 : QVariant(f->AsString() != QLatin1String("T") ? QStringLiteral("T") : QStringLiteral("F"));
  // Only a change to 'T' in STATUS is held against the limit, so clearing a row always stays
  // possible. With a limit of 3 and 3 rows selected, ticking a fourth gives 3 >= 3 and is refused,
  // leaving the row and FValueRegistry unchanged.
  if (FNumberOfActiveRecords > 0 && field == QLatin1String("STATUS") && novo.toString() == QLatin1String("T") &&
      GetTotalRegistrosSelecionados() >= FNumberOfActiveRecords) {
    zq::MsgWarning(QString::fromUtf8("É permitida a seleção de no máximo %1 registro(s), desabilite um opção para "
                                     "poder selecionar outra!")
                       .arg(FNumberOfActiveRecords),
                   this);
    return;
  }
  cdsItens->Edit();
  f->SetValue(novo);
  cdsItens->Post();
  FValueRegistry = field;
}

void TFrameConfiguracao::AlteraSelecao(TAlteraSelecao modo) {
  const int atual = cdsItens->RecNo();
  for (int i = 0; i < cdsItens->RecordCount(); ++i) {
    cdsItens->SetRecNo(i);
    const QString v = cdsItens->FieldByName(QStringLiteral("STATUS"))->AsString();
    // MarkALL gives 'T' and UnMarkALL 'F' whatever the row held; RevertMark gives 'T' just to rows
    // that were not 'T'.
    const bool marca = modo == MarkALL || (modo == RevertMark && v != QLatin1String("T"));
    cdsItens->Edit();
    cdsItens->FieldByName(QStringLiteral("STATUS"))->SetValue(marca ? QStringLiteral("T") : QStringLiteral("F"));
    cdsItens->Post();
  }
  // The loop leaves the last row current, so the row that was current before is restored.
  if (atual >= 0) cdsItens->SetRecNo(atual);
}

// Closes the list but keeps the field and column definitions, from which the next ItemAdd rebuilds
// it. The buttons are disabled until then.
void TFrameConfiguracao::CleanDataSet() {
  cdsItens->SetIndexFieldNames(QString());
  cdsItens->Close();
  atualizaBotoes();
}

// The space bar toggles STATUS whichever column has the focus, and the key is consumed even when
// the list is empty, so the grid does not act on it as well.
bool TFrameConfiguracao::eventFilter(QObject* watched, QEvent* e) {
  if (watched == grdItens && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
    SetValueRegistry(QStringLiteral("STATUS"));
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

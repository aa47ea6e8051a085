/*
 * Edits the minimum quantity and the active flag of the reference products in one sub-stock.
 * Finding a sub-stock in the lookup loads its products into a memory dataset, where the user
 * types, toggles and filters without touching the database. Each row carries the values as they
 * were read beside the current ones; the difference marks it as changed, and on saving it reveals
 * a change made by another workstation. The changed rows are saved in one transaction, after which
 * the screen is cleared for the next sub-stock. FCarregado tells whether a sub-stock is loaded and
 * guards most of the handlers.
 */
#include "uCadEstoqueMinimoProduto.h"

#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQLockup.h"
#include "forms/ZQSearch.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
const QString kSubestoque = QStringLiteral("SELECT DESCRICAO FROM ESTSUBESTOQUE WHERE CODIGO = :CODIGO");
const QString kPesquisaSubestoque = QStringLiteral("SELECT CODIGO,DESCRICAO FROM ESTSUBESTOQUE");
// Every active reference product with its minimum in the sub-stock (0 and active when none).
const QString kProdutos = QStringLiteral(
    "SELECT H.CD_UNIDADE, H.CD_PRODUTO_HOSP AS CD_PRODUTO, H.NM_PRODUTO, H.APRESENTACAO, H.FL_MAT_MED, "
    "COALESCE(E.QT_MINIMA, 0) AS QT_MINIMA, COALESCE(E.FL_STATUS, 'T') AS FL_STATUS, "
    "IIF(E.CD_PRODUTO IS NULL, 'F', 'T') AS FL_INSERIDO FROM EST_PRODUTOS_HOSPITAL H "
    "LEFT JOIN EST_ESTOQUE_MINIMO E ON (H.CD_PRODUTO_HOSP = E.CD_PRODUTO AND E.CD_SUBESTOQUE = %d) "
    "WHERE H.FL_STATUS = 'T' OR H.FL_STATUS IS NULL ORDER BY H.APRESENTACAO, H.CD_PRODUTO_HOSP");
// A stored row is written only while it still holds what was read.
const QString kAtualiza = QStringLiteral(
    "UPDATE EST_ESTOQUE_MINIMO SET QT_MINIMA = :QT_MINIMA, FL_STATUS = :FL_STATUS WHERE CD_SUBESTOQUE = :CD_SUBESTOQUE "
    "AND CD_PRODUTO = :CD_PRODUTO AND QT_MINIMA = :QT_LIDA AND FL_STATUS = :FL_LIDO");
// Uses the first four of the parameters GravarMovimento prepares; the two values as read belong to
// the update alone.
const QString kInsere = QStringLiteral(
    "INSERT INTO EST_ESTOQUE_MINIMO (CD_SUBESTOQUE,CD_PRODUTO,QT_MINIMA,FL_STATUS) VALUES "
    "(:CD_SUBESTOQUE,:CD_PRODUTO,:QT_MINIMA,:FL_STATUS)");
// The balance of each reference product in the sub-stock at the close of the competence:
// the sum over its products.
const QString kSaldos = QStringLiteral(
    "SELECT P.CD_PRODUTO_HOSP, SUM(S.QUANTIDADE) FROM PRODUTOS P "
    "LEFT JOIN PP_EST_POSICAO_SUBESTOQUE(P.CODIGO, %d, %d, %d) S ON 1 = 1 "
    "WHERE P.CD_PRODUTO_HOSP IS NOT NULL GROUP BY P.CD_PRODUTO_HOSP");
// Serves both conflicts: a stored row that no longer holds what was read, and a new row that
// somebody else has inserted first.
const QString kMsgAlteradoPorOutro = QStringLiteral(
    "O estoque mínimo do produto %1 foi alterado por outra estação de trabalho depois de ser carregado aqui; a "
    "linha mostra agora o que está gravado. Confira e grave novamente.");
// Asked before an insert and again when a conflicting row is refreshed. mostraGravado reads the
// columns by position, so their order matters.
const QString kGravado = QStringLiteral(
    "SELECT QT_MINIMA, FL_STATUS FROM EST_ESTOQUE_MINIMO WHERE CD_SUBESTOQUE = :CD_SUBESTOQUE AND CD_PRODUTO = :CD_PRODUTO");
const QColor kFundo(233, 231, 226);

// Text compared ignoring case and accents.
QString Comparavel(const QString& s) {
  // The decomposed form splits an accented letter into the letter and its mark, and the marks are
  // then dropped: "Solução" becomes "solucao". Both the typed text and the fields pass through
  // here, so either may lack the accents.
  QString r;
  for (const QChar c : s.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing) r += c;
  return r.toCaseFolded();
}

// Draws the mark of the active column, a green tick or a red cross. The constructor makes the two
// once and pintaCelula reuses them.
QIcon Figura(bool ativo) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(ativo ? QColor(0, 140, 0) : QColor(190, 0, 0), 2.5));
  if (ativo) {
    g.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
  } else {
    g.drawLine(QPointF(4, 4), QPointF(12, 12));
    g.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return QIcon(p);
}

// The minimum quantity typed as the screen shows it (1.234,50); a negative one is refused.
class TEditorQuantidade : public QStyledItemDelegate {
 public:
  TEditorQuantidade(TZQDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}
  // A plain line edit, since the default editor for a number would be a spin box, which does not
  // go through the text conversion below.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return new QLineEdit(parent);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* e = static_cast<QLineEdit*>(editor);
    e->setText(TZQBaseServices::FormataValor(index.data(Qt::EditRole).toDouble()));
  }
  // Checks the text before the model sees it. A text that does not convert or a negative quantity
  // shows a message and leaves the cell with its old value; an empty text counts as 0.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    QString texto = static_cast<QLineEdit*>(editor)->text().trimmed();
    if (texto.isEmpty()) texto = QStringLiteral("0");
    const TZQField* campo = FGrid->DataSet()->FieldByName(QStringLiteral("QT_MINIMA"));
    QVariant valor;
    QString erro;
    // The converted value serves this check alone; the model is handed the text.
    if (zq::TextToFieldValue(campo, texto, QStringLiteral("Qtd. Mínima"), &valor, &erro) && valor.toDouble() < 0)
      erro = QStringLiteral("A quantidade mínima não pode ser negativa, verifique!");
    if (!erro.isEmpty()) {
      zq::MsgInformation(erro, FGrid);
      return;
    }
    // The text goes in with the edit role, the same role setEditorData reads the quantity from.
    model->setData(index, texto, Qt::EditRole);
  }

 private:
  TZQDBGrid* FGrid;
};
}  // namespace

TfrmCadEstoqueMinimoProduto::TfrmCadEstoqueMinimoProduto(QWidget* AOwner)
    : TfrmModeloFormMateriais(AOwner), FAtivo(Figura(true)), FInativo(Figura(false)) {
  setWindowTitle(QStringLiteral("Cadastro de estoque definido"));
  // Holds nothing but the code of the chosen sub-stock, for the lookup to bind to. The products
  // live in cdsGrid.
  dsSubestoque = new TZQMemDataSet({{QStringLiteral("CODIGO"), QMetaType::Int}}, this);
  AppendTabelas({dsSubestoque});

  auto* layout = new QVBoxLayout(this);
  auto* topo = new QWidget;
  layout->addWidget(topo);
  TZQFormBuilder b(topo, dsSubestoque);
  lkpSubestoque = b.Lockup(QStringLiteral("CODIGO"), QStringLiteral("Subestoque:"), kSubestoque, QStringLiteral("DESCRICAO"), 8);
  lkpSubestoque->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpSubestoque->SetMessages({QStringLiteral("O item informado não foi localizado, por favor verifique!"),
                              QStringLiteral("Erro Subestoque!"),
                              QStringLiteral("O subestoque informado encontra-se desativado, verifique!"),
                              QStringLiteral("Erro Subestoque!")});
  auto* srchSubestoque = new TZQSearch(this);
  srchSubestoque->Setup(kPesquisaSubestoque, {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                        {QStringLiteral("Código"), QStringLiteral("Subestoque")}, QStringLiteral("DESCRICAO"),
                        QStringLiteral("CODIGO"));
  srchSubestoque->doDisplayOnlyActive = true;
  lkpSubestoque->SetSearch(srchSubestoque);
  lkpSubestoque->OnAfterFind = [this](TZQLockup& l, bool found, const QVariantMap&) {
    // Queued, so that the lookup finishes its own search before AtualizaGrid disables it and moves
    // the focus. The FCarregado test keeps a repeated find from reloading the grid over typed
    // quantities.
    if (found && l.Found() && !FCarregado) QMetaObject::invokeMethod(this, [this] { AtualizaGrid(); }, Qt::QueuedConnection);
  };
  edtPesquisa = b.Linha().EditLivre(QStringLiteral("Digite a informação para pesquisa:"));
  connect(edtPesquisa, &QLineEdit::textChanged, this, [this] { setQueryFilter(); });
  chkAbaixoDoMinimo = new QCheckBox(QStringLiteral("Somente os produtos abaixo do mínimo"));
  b.Add(chkAbaixoDoMinimo, nullptr, -1);
  chkAbaixoDoMinimo->setEnabled(false);  // balances belong to a loaded sub-stock
  // Bound to clicked and not to toggled: setChecked in the code then does not run the handler,
  // which abaixoDoMinimoClick and LimparDados rely on.
  connect(chkAbaixoDoMinimo, &QCheckBox::clicked, this, [this] { abaixoDoMinimoClick(); });

  // AtualizaGrid fills these fields by position, so a change of order here has to be made there
  // too. QT_MINIMA_LIDA and FL_STATUS_LIDO keep the values as read, FL_ALTERADO marks a row to be
  // written, and FL_INSERIDO tells whether the row exists in the database and so needs an update
  // instead of an insert.
  cdsGrid = new TZQMemDataSet({{QStringLiteral("CD_SUBESTOQUE"), QMetaType::Int},
                               {QStringLiteral("CD_PRODUTO"), QMetaType::Int},
                               {QStringLiteral("NM_PRODUTO"), QMetaType::QString, 100},
                               {QStringLiteral("APRESENTACAO"), QMetaType::QString, 100},
                               {QStringLiteral("FL_MAT_MED"), QMetaType::QString, 3},
                               {QStringLiteral("QT_MINIMA"), QMetaType::Double},
                               {QStringLiteral("FL_STATUS"), QMetaType::QString, 1},
                               {QStringLiteral("FL_ALTERADO"), QMetaType::QString, 1},
                               {QStringLiteral("FL_INSERIDO"), QMetaType::QString, 1},
                               {QStringLiteral("FL_UNIDADE"), QMetaType::QString, 6},
                               {QStringLiteral("QT_MINIMA_LIDA"), QMetaType::Double},
                               {QStringLiteral("FL_STATUS_LIDO"), QMetaType::QString, 1},
                               {QStringLiteral("QT_SALDO"), QMetaType::Double}},
                              this);
  // Runs on each post, whether it comes from a typed quantity, a toggled flag or the code, so the
  // mark of change is kept in one place.
  cdsGrid->OnBeforePost = [this](TZQDataSet& ds) { cdsGridBeforePost(ds); };
  TZQGridColumn minima = ColunaDaGrade(QStringLiteral("QT_MINIMA"), QStringLiteral("Qtd. Mínima"), 12,
                                       Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#,0.00"));
  minima.editable = true;
  TZQGridColumn saldo = ColunaDaGrade(QStringLiteral("QT_SALDO"), QStringLiteral("Saldo atual"), 12,
                                      Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#,0.00"));
  // Shown together with the filter that loads the balances; before that the column has no values.
  saldo.visible = false;
  grdProdutos = b.Linha().Grade(cdsGrid, {ColunaDaGrade(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 7),
                                          ColunaDaGrade(QStringLiteral("NM_PRODUTO"), QStringLiteral("Produto"), 34),
                                          ColunaDaGrade(QStringLiteral("APRESENTACAO"), QStringLiteral("Apresentação"), 20),
                                          ColunaDaGrade(QStringLiteral("FL_UNIDADE"), QStringLiteral("Und."), 5),
                                          ColunaDaGrade(QStringLiteral("FL_MAT_MED"), QStringLiteral("Tipo"), 5), minima,
                                          ColunaDaGrade(QStringLiteral("FL_STATUS"), QStringLiteral("Ativo"), 5,
                                                        Qt::AlignCenter),
                                          saldo});
  layout->addWidget(grdProdutos, 1);
  grdProdutos->EnterNextRow = true;
  grdProdutos->setSelectionBehavior(QAbstractItemView::SelectItems);
  grdProdutos->setItemDelegateForColumn(grdProdutos->ColumnOf(QStringLiteral("QT_MINIMA")), new TEditorQuantidade(grdProdutos));
  grdProdutos->OnDrawColumnCell = [this](int row, const QString& field, TZQCellStyle& style) { pintaCelula(row, field, style); };
  // The active flag has no editor; a click on its cell toggles it, as the space bar does through
  // the event filter.
  grdProdutos->OnCellClick = [this](int, const QString& field) {
    if (field == QLatin1String("FL_STATUS")) AlternaAtivo();
  };
  grdProdutos->installEventFilter(this);
  // Keeps the cursor on the two columns that can be changed.
  connect(grdProdutos->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { mantemColunaEditavel(current); });

  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btnGravar = new QPushButton(QStringLiteral("&Gravar"));
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"));
  for (QPushButton* p : {btnGravar, btnCancelar, btnFechar}) botoes->addWidget(p);
  layout->addLayout(botoes);
  SetControleSemValidacao(btnCancelar);
  SetControleSemValidacao(btnFechar);
  connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { Fechar(); });
  resize(860, 560);
  FocarCampo(lkpSubestoque);
}

// The dataset is a child of the form and is destroyed after this body, when the form's own part is
// already gone. Without its callback it cannot call back into it.
TfrmCadEstoqueMinimoProduto::~TfrmCadEstoqueMinimoProduto() { cdsGrid->OnBeforePost = nullptr; }

// ---------------------------------------------------------------------------------------
// Loading

bool TfrmCadEstoqueMinimoProduto::AtualizaGrid() {
  // Cleared first, so that the posts of the load are not examined for changes and a failed load
  // leaves the screen as not loaded.
  FCarregado = false;
  // Kept apart from the lookup's field: reading balances and saving use this number, the one the
  // rows were loaded for.
  FSubestoque = dsSubestoque->FieldByName(QStringLiteral("CODIGO"))->AsInteger();
  auto rows = createSimpleDS(kProdutos, {FSubestoque});
  if (!rows->Active()) {
    zq::MsgError(QStringLiteral("Não foi possível carregar os produtos do subestoque:\r\n%1").arg(LastError()), this);
    lkpSubestoque->ClearResult();  // leaving it again tries again
    FocarCampo(lkpSubestoque);
    return false;
  }
  // Filled apart from the grid, which shows the rows once they are all there.
  grdProdutos->SetDataSet(nullptr);
  // The old filter goes before the rows do, and clearing the index leaves the new ones in the
  // order of the query, by presentation and then by code.
  cdsGrid->SetFilter(nullptr);
  cdsGrid->SetIndexFieldNames(QString());
  cdsGrid->EmptyDataSet();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    auto valor = [&rows](const char* campo) { return rows->FieldByName(QString::fromLatin1(campo))->Value(); };
    const QString status = rows->FieldByName(QStringLiteral("FL_STATUS"))->AsString();
    // Quantity and status go in twice, as the current values and as the values read, so a fresh
    // row counts as unchanged. The balance stays null until CarregaSaldos fills it.
    cdsGrid->AppendRecord({FSubestoque, valor("CD_PRODUTO"), valor("NM_PRODUTO"), valor("APRESENTACAO"), valor("FL_MAT_MED"),
                           valor("QT_MINIMA"), status, QStringLiteral("F"), valor("FL_INSERIDO"), valor("CD_UNIDADE"),
                           valor("QT_MINIMA"), status, QVariant()});
  }
  // Counted before a filter is set; PodeFechar uses it to tell an empty list from one the search
  // has narrowed.
  FTotalDeLinhas = cdsGrid->RecordCount();
  cdsGrid->First();
  grdProdutos->SetDataSet(cdsGrid);
  // From here on posts are checked for changes. The lookup is locked with it, because another code
  // would no longer match the rows shown.
  FCarregado = true;
  lkpSubestoque->setEnabled(false);
  chkAbaixoDoMinimo->setEnabled(true);
  // Applies a search text that was typed before the sub-stock was loaded.
  setQueryFilter();
  FocarCampo(grdProdutos);
  return true;
}

// Fills QT_SALDO with the balances of the current month. The query runs before anything is
// changed, so on failure the grid and its filter stay as they were.
bool TfrmCadEstoqueMinimoProduto::CarregaSaldos() {
  const QDate hoje = QDate::currentDate();
  auto rows = createSimpleDS(kSaldos, {FSubestoque, hoje.year(), hoje.month()});
  if (!rows->Active()) return false;
  // Gathered by product first, which turns the match with the grid rows into one pass over each
  // side.
  QHash<int, double> saldos;
  for (rows->First(); !rows->Eof(); rows->Next()) saldos.insert(rows->Fields(0)->AsInteger(), rows->Fields(1)->AsFloat());
  grdProdutos->SetDataSet(nullptr);
  // The filter would hide rows from the walk and leave them without a balance. The caller sets it
  // again through setQueryFilter.
  cdsGrid->SetFilter(nullptr);
  for (cdsGrid->First(); !cdsGrid->Eof(); cdsGrid->Next()) {
    cdsGrid->Edit();
    // A product missing from the result gets 0. The balance takes no part in the comparison of
    // cdsGridBeforePost, so these posts do not mark a row as changed.
    cdsGrid->FieldByName(QStringLiteral("QT_SALDO"))->SetValue(saldos.value(cdsGrid->FieldByName(QStringLiteral("CD_PRODUTO"))->AsInteger()));
    cdsGrid->Post();
  }
  cdsGrid->First();
  grdProdutos->SetDataSet(cdsGrid);
  return true;
}

// ---------------------------------------------------------------------------------------
// Editing

void TfrmCadEstoqueMinimoProduto::cdsGridBeforePost(TZQDataSet& ds) {
  // While the grid is being loaded there is nothing to compare yet.
  if (!FCarregado) return;
  // Compares with the values read, not with the previous ones, so undoing a change also removes
  // the mark: 10 typed over with 12 gives "T", and back to 10 gives "F", and the row is not
  // written.
  const bool alterado =
      ds.FieldByName(QStringLiteral("QT_MINIMA"))->AsFloat() != ds.FieldByName(QStringLiteral("QT_MINIMA_LIDA"))->AsFloat() ||
      ds.FieldByName(QStringLiteral("FL_STATUS"))->AsString() != ds.FieldByName(QStringLiteral("FL_STATUS_LIDO"))->AsString();
  const QString marca = alterado ? QStringLiteral("T") : QStringLiteral("F");
  if (ds.FieldByName(QStringLiteral("FL_ALTERADO"))->AsString() != marca) ds.FieldByName(QStringLiteral("FL_ALTERADO"))->SetValue(marca);
}

// Swaps "T" and "F" on the current row. The post runs cdsGridBeforePost, so toggling twice leaves
// the row unmarked.
void TfrmCadEstoqueMinimoProduto::AlternaAtivo() {
  if (!FCarregado || cdsGrid->IsEmpty()) return;
  TZQField* status = cdsGrid->FieldByName(QStringLiteral("FL_STATUS"));
  cdsGrid->Edit();
  status->SetValue(status->AsString() == QLatin1String("T") ? QStringLiteral("F") : QStringLiteral("T"));
  cdsGrid->Post();
}

void TfrmCadEstoqueMinimoProduto::mantemColunaEditavel(const QModelIndex& current) {
  // There is no current cell while the grid is empty or changes its dataset.
  if (!current.isValid()) return;
  grdProdutos->viewport()->update();  // the row left takes its background again
  const QString field = grdProdutos->FieldOf(current.column());
  if (field == QLatin1String("QT_MINIMA") || field == QLatin1String("FL_STATUS")) return;
  // Moves within the same row. This raises currentChanged again, and that second call stops at the
  // test above.
  grdProdutos->setCurrentIndex(current.sibling(current.row(), grdProdutos->ColumnOf(QStringLiteral("QT_MINIMA"))));
}

// The status shows a picture instead of its letter. Other cells get the grey background except the
// quantity and the current row, which makes the editable column and the row in use stand out.
void TfrmCadEstoqueMinimoProduto::pintaCelula(int row, const QString& field, TZQCellStyle& style) const {
  if (field == QLatin1String("FL_STATUS")) {
    style.picture = cdsGrid->RowValue(row, field).toString() == QLatin1String("T") ? FAtivo : FInativo;
    style.hideText = true;
  } else if (field != QLatin1String("QT_MINIMA") && row != cdsGrid->RecNo()) {
    style.background = kFundo;
  }
}

bool TfrmCadEstoqueMinimoProduto::eventFilter(QObject* watched, QEvent* e) {
  // While a cell is edited its keys go to the editor, not to the grid.
  if (watched == grdProdutos && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
    // Returning true ends the key here, so the grid does not also react to the space bar.
    AlternaAtivo();
    return true;
  }
  return TfrmModeloFormMateriais::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------
// Filters

void TfrmCadEstoqueMinimoProduto::setQueryFilter() {
  // Builds the filter anew from the search text and the check box. It is called after each change
  // of either, after a load, and after a failed save, which has to remove the filter.
  FfiltroGrid = Comparavel(edtPesquisa->text().trimmed());
  const bool abaixo = chkAbaixoDoMinimo->isChecked();
  grdProdutos->SetColumnVisible(QStringLiteral("QT_SALDO"), abaixo);
  // With nothing to narrow, no filter is set, and the rows are spared a test that would accept
  // them all.
  if (FfiltroGrid.isEmpty() && !abaixo) {
    cdsGrid->SetFilter(nullptr);
    return;
  }
  const QString texto = FfiltroGrid;
  // The captured values are copies, so the filter keeps its meaning until the next call replaces
  // it.
  cdsGrid->SetFilter([texto, abaixo](const TZQRecordView& r) {
    // Inactive products do not count as below the minimum. With a minimum of 5, a balance of 3 is
    // shown and one of 5 is not.
    if (abaixo && !(r.AsString(QStringLiteral("FL_STATUS")) == QLatin1String("T") &&
                    r.Value(QStringLiteral("QT_SALDO")).toDouble() < r.Value(QStringLiteral("QT_MINIMA")).toDouble()))
      return false;
    if (texto.isEmpty()) return true;
    // One of the fields has to contain the whole text as typed; words are not searched separately
    // or across fields.
    for (const char* campo : {"NM_PRODUTO", "APRESENTACAO", "FL_MAT_MED", "FL_UNIDADE"})
      if (Comparavel(r.AsString(QString::fromLatin1(campo))).contains(texto)) return true;
    return false;
  });
}

void TfrmCadEstoqueMinimoProduto::abaixoDoMinimoClick() {
  // The balances are read again each time the box is ticked, so unticking and ticking it refreshes
  // them. If the read fails the box is unticked, since the filter would compare with missing or
  // old balances.
  if (chkAbaixoDoMinimo->isChecked() && !CarregaSaldos()) {
    // Taken at once, before a later call can replace the last error.
    const QString motivo = LastError();
    chkAbaixoDoMinimo->setChecked(false);
    zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("o saldo dos produtos no subestoque"), motivo), this);
  }
  setQueryFilter();
}

// ---------------------------------------------------------------------------------------
// Writing and clearing

bool TfrmCadEstoqueMinimoProduto::GravarMovimento() {
  // The rows are walked by index, and with the filter on, a changed row outside the search would
  // be left out. For the same reason the index of a conflicting row is valid until setQueryFilter
  // runs.
  cdsGrid->SetFilter(nullptr);
  QString erro;
  bool ok = true;
  int gravadas = 0;
  int alteradaPorOutro = -1;
  {
    // The inner block ends the transaction object before the error handling, so mostraGravado
    // reads and the message waits with no transaction of this save held open.
    zq::sql::Transacao transacao(Connection());
    // Stops at the first error or conflict; the commit below is then not reached.
    for (int i = 0; ok && i < cdsGrid->RecordCount(); ++i) {
      auto valor = [this, i](const char* campo) { return cdsGrid->RowValue(i, QString::fromLatin1(campo)); };
      if (valor("FL_ALTERADO").toString() != QLatin1String("T")) continue;
      // The order matters: kGravado takes the first two, kInsere the first four and kAtualiza all
      // six.
      const QList<std::pair<QString, QVariant>> params{{QStringLiteral("CD_SUBESTOQUE"), FSubestoque},
                                                       {QStringLiteral("CD_PRODUTO"), valor("CD_PRODUTO")},
                                                       {QStringLiteral("QT_MINIMA"), valor("QT_MINIMA").toDouble()},
                                                       {QStringLiteral("FL_STATUS"), valor("FL_STATUS")},
                                                       {QStringLiteral("QT_LIDA"), valor("QT_MINIMA_LIDA").toDouble()},
                                                       {QStringLiteral("FL_LIDO"), valor("FL_STATUS_LIDO")}};
      int linhas = 0;
      bool outraEstacao = false;
      if (valor("FL_INSERIDO").toString() == QLatin1String("T")) {
        // The update finds its row just while that still holds the values read. If 10 was read and
        // another workstation has stored 15, a typed 12 matches no row and the count is 0.
        ok = zq::sql::Executar(Connection(), kAtualiza, params, &erro, &linhas);
        outraEstacao = ok && linhas == 0;  // changed or removed meanwhile
      } else {
        // A row another workstation wrote meanwhile is its change, not a key error.
        zq::sql::Linhas existe;
        ok = zq::sql::Selecionar(Connection(), kGravado, params.mid(0, 2), &existe, &erro);
        outraEstacao = ok && !existe.rows.isEmpty();
        if (ok && !outraEstacao) ok = zq::sql::Executar(Connection(), kInsere, params.mid(0, 4), &erro);
      }
      if (outraEstacao) {
        erro = kMsgAlteradoPorOutro.arg(valor("NM_PRODUTO").toString());
        // Remembered for after the transaction, when the row is refreshed.
        alteradaPorOutro = i;
        ok = false;
      }
      ++gravadas;
    }
    // Without a changed row there is nothing to commit, and the method still succeeds, so the
    // screen is cleared as after a save.
    if (ok && gravadas > 0) ok = transacao.Commit(&erro);
  }
  if (!ok) {
    // Before the filter returns, because the index counts unfiltered rows. The other rows keep
    // their values and marks for another attempt.
    if (alteradaPorOutro >= 0) mostraGravado(alteradaPorOutro);
    setQueryFilter();
    zq::MsgError(QStringLiteral("Não foi possível gravar o estoque mínimo; nada foi gravado:\r\n%1").arg(erro), this);
  }
  return ok;
}

// The row takes what another workstation stored for it, as if it had been read so: the
// other rows keep their typing, and the next save compares with what is stored.
void TfrmCadEstoqueMinimoProduto::mostraGravado(int linha) {
  zq::sql::Linhas gravado;
  QString erro;
  // If this read fails too, the row keeps what the user typed along with the old values read, and
  // the next save meets the same conflict check.
  if (!zq::sql::Selecionar(Connection(), kGravado,
                           {{QStringLiteral("CD_SUBESTOQUE"), FSubestoque},
                            {QStringLiteral("CD_PRODUTO"), cdsGrid->RowValue(linha, QStringLiteral("CD_PRODUTO"))}},
                           &gravado, &erro))
    return;
  // Removed there: the row is as a product without a minimum is listed (0, active).
  const bool existe = !gravado.rows.isEmpty();
  const QVariant minimo = existe ? gravado.rows.first().value(0) : QVariant(0.0);
  const QVariant status = existe ? gravado.rows.first().value(1) : QVariant(QStringLiteral("T"));
  cdsGrid->SetRecNo(linha);
  cdsGrid->Edit();
  // Current and read values are set alike. Where 10 was read, 12 typed and 15 stored, the row now
  // shows 15 and the typed 12 is gone.
  cdsGrid->FieldByName(QStringLiteral("QT_MINIMA"))->SetValue(minimo);
  cdsGrid->FieldByName(QStringLiteral("QT_MINIMA_LIDA"))->SetValue(minimo);
  cdsGrid->FieldByName(QStringLiteral("FL_STATUS"))->SetValue(status);
  cdsGrid->FieldByName(QStringLiteral("FL_STATUS_LIDO"))->SetValue(status);
  // Decides whether the next save of this row updates or inserts.
  cdsGrid->FieldByName(QStringLiteral("FL_INSERIDO"))->SetValue(existe ? QStringLiteral("T") : QStringLiteral("F"));
  // The post finds no difference and takes the mark of change away, so the row is written again
  // just after a new edit.
  cdsGrid->Post();
}

void TfrmCadEstoqueMinimoProduto::btnGravarClick() {
  if (!FCarregado) {
    zq::MsgInformation(QStringLiteral("Informe o subestoque, verifique!"), this);
    FocarCampo(lkpSubestoque);
    return;
  }
  if (zq::MsgBox(QStringLiteral("Confirma o movimento?"), QStringLiteral("Gravando movimento."), zq::DlgIcon::Question,
                 {zq::DlgButton::Yes, zq::DlgButton::No}, zq::DlgButton::No, this) != zq::DlgButton::Yes)
    return;
  // After a failed save the screen stays loaded, so nothing typed in the other rows is lost.
  if (GravarMovimento()) LimparDados();
}

void TfrmCadEstoqueMinimoProduto::LimparDados() {
  // Lets the lookup load again, since OnAfterFind ignores a find while this is set.
  FCarregado = false;
  FSubestoque = 0;
  // Clearing the text would otherwise run setQueryFilter on rows that are about to be removed.
  edtPesquisa->blockSignals(true);
  edtPesquisa->clear();
  edtPesquisa->blockSignals(false);
  // Does not raise clicked, so the filter and the balance column are reset by hand below.
  chkAbaixoDoMinimo->setChecked(false);
  chkAbaixoDoMinimo->setEnabled(false);
  cdsGrid->SetFilter(nullptr);
  cdsGrid->EmptyDataSet();
  grdProdutos->SetColumnVisible(QStringLiteral("QT_SALDO"), false);
  dsSubestoque->FieldByName(QStringLiteral("CODIGO"))->Clear();
  // Enabled before the focus is given, because a disabled control cannot take it. LoadFromField
  // then brings the display in line with the cleared code.
  lkpSubestoque->setEnabled(true);
  lkpSubestoque->LoadFromField();
  lkpSubestoque->ClearResult();
  FocarCampo(lkpSubestoque);
}

void TfrmCadEstoqueMinimoProduto::btnCancelarClick() {
  // Before a sub-stock is loaded there is nothing to lose, and the screen is cleared without a
  // question. No is the default answer, so Enter pressed by habit keeps the data.
  if (FCarregado &&
      zq::MsgBox(QStringLiteral("Tem certeza que deseja cancelar o movimento?\r\n\r\nTodos os dados não salvos serão "
                                "perdidos,continuar?"),
                 QStringLiteral("Cancelando movimento."), zq::DlgIcon::Question, {zq::DlgButton::Yes, zq::DlgButton::No},
                 zq::DlgButton::No, this) != zq::DlgButton::Yes)
    return;
  LimparDados();
}

bool TfrmCadEstoqueMinimoProduto::PodeFechar() {
  // Closes without asking when nothing is loaded or the sub-stock listed no products. Otherwise it
  // asks even if no row was changed, as the test looks at the load and not at the marks.
  if (!FCarregado || FTotalDeLinhas == 0) return true;
  return zq::MsgBox(QStringLiteral("Se sair da tela o movimento será perdido, deseja continuar?"),
                    QStringLiteral("Fechando tela."), zq::DlgIcon::Question, {zq::DlgButton::Yes, zq::DlgButton::No},
                    zq::DlgButton::No, this) == zq::DlgButton::Yes;
}

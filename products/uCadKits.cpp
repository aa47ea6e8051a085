/*
 * Edits a kit and the products in it, holding the items in memory until the kit is saved. FItens
 * is the working list: each entry keeps its current quantity, the quantity read from the table and
 * whether it is stored or removed, and the grid is a copy rebuilt from it by MostraItens. The
 * entry row feeds the list through AdicionaEntrada, on leaving the quantity or at the start of a
 * save. A save first copies the list, lets the base class write the kit, and then SalvaItens
 * writes the differences from executeAfterSave. RestauraListas puts the copy back.
 */
#include "uCadKits.h"

#include "data/ZQSql.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQDialogs.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM ESTKIT WHERE CODIGO = :CODIGO");
const QString kPesquisa = QStringLiteral("SELECT CODIGO, NOME FROM ESTKIT");
const QString kProduto = QStringLiteral("SELECT NOME FROM PRODUTOS WHERE CODIGO = :CODPROD");
const QString kPesquisaProdutos = QStringLiteral("SELECT CODIGO, NOME, CONCENTRACAO, TIPOBRAS FROM PRODUTOS");
// The newest item comes first, which matches AdicionaEntrada putting new items at the top of the
// list. The %d is filled with the kit code by CarregaItens.
const QString kItens = QStringLiteral(
    "SELECT ESTKIT_ITENS.CODPROD,PRODUTOS.NOME,ESTKIT_ITENS.QUANTIDADE FROM ESTKIT_ITENS INNER JOIN PRODUTOS ON "
    "(ESTKIT_ITENS.CODPROD = PRODUTOS.CODIGO) WHERE ESTKIT_ITENS.CODKIT = %d ORDER BY ESTKIT_ITENS.CODIGO DESC");
const QString kInsereItem = QStringLiteral(
    "INSERT INTO ESTKIT_ITENS (CODIGO,CODKIT,CODPROD,QUANTIDADE) VALUES (GEN_ID(GEN_ESTKIT, 1),:CODKIT,:CODPROD,:QUANTIDADE)");
// Only while the item still holds the quantity read: another workstation's change is not overwritten.
const QString kAtualizaItem = QStringLiteral(
    "UPDATE ESTKIT_ITENS SET QUANTIDADE = :QUANTIDADE WHERE CODKIT = :CODKIT AND CODPROD = :CODPROD AND QUANTIDADE = :LIDA");
// Likewise a removed item; one another workstation removed already is gone as wanted. The
// existence probe also tells a product another workstation added to the kit meanwhile.
const QString kExcluiItem = QStringLiteral(
    "DELETE FROM ESTKIT_ITENS WHERE CODKIT = :CODKIT AND CODPROD = :CODPROD AND QUANTIDADE = :LIDA");
const QString kItemExiste = QStringLiteral("SELECT 1 FROM ESTKIT_ITENS WHERE CODKIT = :CODKIT AND CODPROD = :CODPROD");
const QString kMsgSemItens = QStringLiteral("O Kit não apresenta  nenhum item, não pode ser gravado, verifique!");
const QString kMsgQuantidade = QStringLiteral("A quantidade deve ser um número inteiro maior que zero, verifique!");
const QString kMsgSemQuantidade = QStringLiteral("Informe a quantidade do produto, verifique!");
const QString kMsgSemProduto = QStringLiteral("Informe o produto, verifique!");
const QString kMsgItensAlterados = QStringLiteral(
    "Os itens deste kit foram alterados por outra estação de trabalho depois de ele ser aberto aqui. Abra o kit "
    "novamente para ver os itens como estão gravados.");

// Accepts both the main Enter key and the one on the keypad. Other modifiers held together with
// Ctrl do not matter.
bool CtrlEnter(const QKeyEvent* k) {
  return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier);
}
}  // namespace

TfrmCadKits::TfrmCadKits(QWidget* AOwner) : TfrmCadastroProdutoBase(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de Kits"));
  DeclaraCadastro(kSelect, QStringLiteral("CODIGO"), QStringLiteral("NOME"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Nome:"));
  ZQDBEdit1->SetCharCase(ecUpperCase);
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                   {QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("NOME"), QStringLiteral("CODIGO"));

  // The quantity is a Double here although the list holds whole numbers, so a typed 2.5 reaches
  // AdicionaEntrada and is refused there instead of being cut to 2.
  dsEntrada = new TZQMemDataSet({{QStringLiteral("CODPROD"), QMetaType::Int}, {QStringLiteral("QUANTIDADE"), QMetaType::Double}},
                                this);
  AppendTabelas({dsEntrada});
  auto& b = Campos();
  b.SetDataSet(dsEntrada);
  lkpProduto = b.Lockup(QStringLiteral("CODPROD"), QStringLiteral("Produto:"), kProduto, QStringLiteral("NOME"), 8);
  lkpProduto->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpProduto->SetMessages({QStringLiteral("Produto não localizado, verifique!"), {},
                           QStringLiteral("Este produto encontra-se desativado, verifique!"), {}});
  auto* srchProdutos = new TZQSearch(this);
  srchProdutos->Setup(kPesquisaProdutos,
                      {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CONCENTRACAO"), QStringLiteral("TIPOBRAS")},
                      {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Concentracao"), QStringLiteral("Tipo")},
                      QStringLiteral("NOME"), QStringLiteral("CODIGO"));
  srchProdutos->doDisplayOnlyActive = true;
  lkpProduto->SetSearch(srchProdutos);
  lkpProduto->installEventFilter(this);
  edtQuantidade = b.Edit(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade:"), 8);
  // The builder goes back to the kit record after the two entry controls, so that a control added
  // later is not bound to the entry row by mistake.
  b.SetDataSet(ZQDataSet1);
  OnExit(edtQuantidade, [this] { ZQDBEdit2Exit(); });

  cdsItens = new TZQMemDataSet({{QStringLiteral("CD_KIT"), QMetaType::Int},
                                {QStringLiteral("CD_PRODUTO"), QMetaType::Int},
                                {QStringLiteral("NM_PRODUTO"), QMetaType::QString, 100},
                                {QStringLiteral("QUANTIDADE"), QMetaType::Int}},
                               this);
  grdItens = b.Linha().Grade(cdsItens, {ColunaDaGrade(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 8),
                                        ColunaDaGrade(QStringLiteral("NM_PRODUTO"), QStringLiteral("Produto"), 40),
                                        ColunaDaGrade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 10,
                                                      Qt::AlignRight | Qt::AlignVCenter)});
  // The grid is read-only because it is emptied and refilled from FItens; a value typed into it
  // would be lost and would not reach the save.
  grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  actExcluirItem = new QAction(QStringLiteral("Excluir"), grdItens);
  grdItens->addAction(actExcluirItem);
  grdItens->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(actExcluirItem, &QAction::triggered, this, [this] { Excluir1Click(); });
  lblTotal = new QLabel;
  b.Linha().Add(lblTotal);
  // A form emptied (after a save, a delete, or by the user) holds no items.
  ZQDataSet1->OnStateChange = [this](TZQDataSet& ds) {
    if (!ds.Active()) LimpaItens();
  };
  MostraItens();
  resize(640, 520);
}

// The handler captures this form and works on FItens and the grid. It is removed before the
// members are destroyed, so a later state change of the data set cannot call into them.
TfrmCadKits::~TfrmCadKits() { ZQDataSet1->OnStateChange = nullptr; }

// Zero stands for no kit open.
int TfrmCadKits::Codigo() const {
  const TZQField* f = ZQDataSet1->Active() ? ZQDataSet1->FieldByName(QStringLiteral("CODIGO")) : nullptr;
  return f ? f->AsInteger() : 0;
}

// A removed item that is stored stays in FItens until the save deletes it, so the size of the list
// is not the number of items in the kit. Three stored items with one removed count as 2.
int TfrmCadKits::TotalDeItens() const {
  return int(std::count_if(FItens.cbegin(), FItens.cend(), [](const TItemKit& i) { return !i.excluido; }));
}

// Rows follow the order of FItens, without the removed ones. The grid returns to its first row, so
// the current row does not survive a refresh.
void TfrmCadKits::MostraItens() {
  cdsItens->EmptyDataSet();
  const int kit = Codigo();
  for (const TItemKit& i : FItens)
    if (!i.excluido) cdsItens->AppendRecord({kit, i.produto, i.nome, i.quantidade});
  cdsItens->First();
  lblTotal->setText(QStringLiteral("Total de produtos no kit: %1.").arg(TotalDeItens()));
}

void TfrmCadKits::LimpaItens() {
  FItens.clear();
  MostraItens();
  LimpaEntrada();
}

// The fields are cleared before the controls reload from them. Text left in a control would be
// written back into the entry row by the next AdicionaEntrada.
void TfrmCadKits::LimpaEntrada() {
  for (const char* campo : {"CODPROD", "QUANTIDADE"}) dsEntrada->FieldByName(QString::fromLatin1(campo))->Clear();
  lkpProduto->LoadFromField();
  lkpProduto->ClearResult();
  edtQuantidade->LoadFromField();
}

// On failure the list is left empty, which must not be taken for a kit without items. A loaded
// item starts with quantidade equal to quantidadeLida and gravado set, which is how HaAlteracoes
// and SalvaItens recognise an unchanged one.
bool TfrmCadKits::CarregaItens(int kit) {
  FItens.clear();
  auto rows = createSimpleDS(kItens, {kit});
  if (!rows->Active()) return false;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    TItemKit i;
    i.produto = rows->FieldByName(QStringLiteral("CODPROD"))->AsInteger();
    i.nome = rows->FieldByName(QStringLiteral("NOME"))->AsString();
    i.quantidade = i.quantidadeLida = rows->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger();
    i.gravado = true;
    FItens << i;
  }
  return true;
}

void TfrmCadKits::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmCadastroProdutoBase::ZQDataSet1NewRecord(ds);
  LimpaItens();
}

void TfrmCadKits::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmCadastroProdutoBase::ZQDataSet1AfterEdit(ds);
  // Stored items are loaded just for a record being edited; for a new one ZQDataSet1NewRecord has
  // already emptied the list.
  if (ds.State() != TDataSetState::dsEdit) return;
  LimpaEntrada();
  if (!CarregaItens(Codigo())) {
    // A kit whose items are not all known is not edited: a save could not tell what it changes.
    const QString motivo = LastError();
    // Done after the reason is copied, so the message shows the error of the failed load and not
    // that of something run while clearing.
    LimpaCadastro();
    zq::MsgError(QStringLiteral("Não foi possível carregar os itens do kit:\r\n%1").arg(motivo), this);
    return;
  }
  MostraItens();
}

void TfrmCadKits::ZQDBEdit2Exit() { AdicionaEntrada(false); }

// True means that the caller may go on, even when there was nothing to add. False means that the
// entry was refused and the focus was sent to the field at fault. With a product typed and no
// quantity, leaving the field passes, but a save stops and asks for the quantity.
bool TfrmCadKits::AdicionaEntrada(bool gravando) {
  auto recusa = [this](const QString& texto, QWidget* campo) {
    zq::MsgWarning(texto, this);
    FocarCampo(campo);
    return false;
  };
  // What is still typed and not yet written into the entry row (a save clicked from the edit).
  QString erro;
  for (TZQDataControl* c : {static_cast<TZQDataControl*>(lkpProduto), static_cast<TZQDataControl*>(edtQuantidade)}) {
    if (!c->UpdateRecord(&erro)) {
      zq::MsgInformation(erro, this);
      FocarCampo(c->Widget());
      return false;
    }
  }
  TZQField* quantidade = dsEntrada->FieldByName(QStringLiteral("QUANTIDADE"));
  const int produto = dsEntrada->FieldByName(QStringLiteral("CODPROD"))->AsInteger();
  if (quantidade->IsNull()) {
    // Passing by the quantity is allowed; a product left without one is not saved silently.
    if (gravando && produto > 0) return recusa(kMsgSemQuantidade, edtQuantidade);
    return true;
  }
  const double qt = quantidade->AsFloat();
  // Written as !(qt > 0) so that a NaN is refused as well. 2.5 fails because its floor is 2, and
  // the upper limit keeps the later int(qt) within range.
  if (!(qt > 0) || qt != std::floor(qt) || qt > std::numeric_limits<int>::max()) return recusa(kMsgQuantidade, edtQuantidade);
  if (produto <= 0) return recusa(kMsgSemProduto, lkpProduto);
  // The product may have been typed without its lookup having run yet, so the key is validated
  // here before the name is read from the result.
  if (!lkpProduto->Found() && !lkpProduto->ValidaChave()) {
    FocarCampo(lkpProduto);
    return false;
  }
  // Removed items are searched too, so a product has one entry at most. A second entry would make
  // the save delete and insert the same product.
  auto it = std::find_if(FItens.begin(), FItens.end(), [produto](const TItemKit& i) { return i.produto == produto; });
  if (it == FItens.end()) {
    TItemKit novo;
    novo.produto = produto;
    novo.nome = lkpProduto->GetResultValue(QStringLiteral("NOME")).toString().trimmed();
    novo.quantidade = int(qt);
    FItens.prepend(novo);
  } else if (it->excluido) {
    // Removed and given again: it stays in the kit with the new quantity.
    it->excluido = false;
    // gravado and quantidadeLida stay as they were. An item stored with 5, removed and given again
    // with 8 is saved as an update from 5 to 8; given again with 5, it needs no write.
    it->quantidade = int(qt);
    // The entry is changed before the move, because the iterator cannot be relied on once the list
    // has been rearranged.
    FItens.move(int(it - FItens.begin()), 0);
  }
  // A product already in the kit is left as it is.
  MostraItens();
  LimpaEntrada();
  FocarCampo(lkpProduto);
  return true;
}

void TfrmCadKits::Excluir1Click() {
  if (cdsItens->IsEmpty()) return;
  const int produto = cdsItens->FieldByName(QStringLiteral("CD_PRODUTO"))->AsInteger();
  if (zq::MsgConfirmation(QStringLiteral("Deseja realmente excluir este item?"), zq::DlgButton::No, this)) {
    // The grid row gives just the product code, so the entry is looked up in FItens. The loop
    // stops at the match, and removing it by index therefore cannot skip an entry.
    for (int i = 0; i < FItens.size(); ++i) {
      if (FItens[i].produto != produto) continue;
      // One added here and never stored simply leaves the list.
      if (FItens[i].gravado) FItens[i].excluido = true;
      else FItens.removeAt(i);
      break;
    }
    MostraItens();
  }
  FocarCampo(lkpProduto);
}

// An item added and removed before a save leaves no trace and does not count as a change. Neither
// does one removed and then given back with its stored quantity.
bool TfrmCadKits::HaAlteracoes() const {
  if (TfrmCadastroProdutoBase::HaAlteracoes()) return true;
  return std::any_of(FItens.cbegin(), FItens.cend(), [](const TItemKit& i) {
    return !i.gravado || i.excluido || i.quantidade != i.quantidadeLida;
  });
}

// Writes the differences in three passes: deletes, updates, inserts. It returns at the first
// failure with *erro set, when earlier statements may already have run, so the caller must treat
// the whole save as failed. The list itself is not modified, and its flags still describe the
// state before the save.
bool TfrmCadKits::SalvaItens(QString* erro) {
  const int kit = Codigo();
  auto executa = [&](const QString& sql, const QList<std::pair<QString, QVariant>>& params, int* linhas) {
    return zq::sql::Executar(Connection(), sql, params, erro, linhas);
  };
  // True when the product has no stored item; false with *erro set when it has one, or when it
  // could not be read, and the save must stop.
  auto ausente = [&](int produto) {
    zq::sql::Linhas existe;
    if (!zq::sql::Selecionar(Connection(), kItemExiste, {{QStringLiteral("CODKIT"), kit}, {QStringLiteral("CODPROD"), produto}},
                             &existe, erro))
      return false;
    if (existe.rows.isEmpty()) return true;
    *erro = kMsgItensAlterados;
    return false;
  };
  int linhas = 0;
  for (const TItemKit& i : FItens) {
    if (!i.gravado || !i.excluido) continue;
    if (!executa(kExcluiItem,
                 {{QStringLiteral("CODKIT"), kit}, {QStringLiteral("CODPROD"), i.produto},
                  {QStringLiteral("LIDA"), i.quantidadeLida}},
                 &linhas))
      return false;
    // No row deleted has two possible causes. If the item is gone, the wish is already met and the
    // save goes on. If it was read with 5 and now holds 7, the delete on 5 matches nothing,
    // ausente finds the row, and the save stops.
    if (linhas == 0 && !ausente(i.produto)) return false;
  }
  for (const TItemKit& i : FItens) {
    if (!i.gravado || i.excluido || i.quantidade == i.quantidadeLida) continue;
    if (!executa(kAtualizaItem,
                 {{QStringLiteral("QUANTIDADE"), i.quantidade}, {QStringLiteral("CODKIT"), kit},
                  {QStringLiteral("CODPROD"), i.produto}, {QStringLiteral("LIDA"), i.quantidadeLida}},
                 &linhas))
      return false;
    // Unlike a delete, an update that touches no row is a conflict in both cases: the quantity was
    // changed elsewhere, or the item was removed and cannot take the new value.
    if (linhas == 0) {
      *erro = kMsgItensAlterados;
      return false;
    }
  }
  // Inserted last-added last, so that the list reads back in the order it shows.
  for (auto it = FItens.crbegin(); it != FItens.crend(); ++it) {
    // Stored items were handled by the two passes above. With A added first and then B, the list
    // shows B, A; going backwards inserts A and then B, B gets the higher generated code, and the
    // descending read gives B, A again.
    if (it->gravado) continue;
    // The product added to the kit by another workstation meanwhile: its change, told as one.
    if (!ausente(it->produto)) return false;
    if (!executa(kInsereItem,
                 {{QStringLiteral("CODKIT"), kit}, {QStringLiteral("CODPROD"), it->produto},
                  {QStringLiteral("QUANTIDADE"), it->quantidade}},
                 &linhas))
      return false;
  }
  return true;
}

// The items are written from this hook and not after the base BitBtn1Click returns, so that their
// failure becomes a failure of the save itself.
bool TfrmCadKits::executeAfterSave() {
  QString erro;
  if (!SalvaItens(&erro)) return FalhaNaGravacao(QStringLiteral("Os itens do kit: %1").arg(erro));
  return true;
}

bool TfrmCadKits::BitBtn1Click() {
  // With no kit being edited or inserted the item checks are skipped and the base class decides
  // what the click does.
  const TDataSetState st = ZQDataSet1->State();
  if (st == TDataSetState::dsEdit || st == TDataSetState::dsInsert) {
    // An item still in the entry row joins the list first, or the save stops there.
    if (!AdicionaEntrada(true)) return false;
    if (TotalDeItens() == 0) {
      zq::MsgWarning(kMsgSemItens, this);
      FocarCampo(lkpProduto);
      return false;
    }
  }
  // Copied after the pending entry has joined the list, so a failed save does not lose it, and
  // before the base save, because a form that is emptied clears FItens through OnStateChange.
  FItensAntesDeGravar = FItens;
  return TfrmCadastroProdutoBase::BitBtn1Click();
}

// The flags and the quantities read come back with the items, so another attempt compares against
// the same stored values as the first.
void TfrmCadKits::RestauraListas() {
  FItens = FItensAntesDeGravar;
  MostraItens();
}

// Ctrl+Enter in the product lookup jumps to the save button without pressing it. Returning true
// consumes the key, so the lookup does not handle it as an ordinary Enter. The event type is
// tested before the cast to QKeyEvent, which is valid for key events alone.
bool TfrmCadKits::eventFilter(QObject* watched, QEvent* e) {
  if (watched == lkpProduto && e->type() == QEvent::KeyPress && CtrlEnter(static_cast<QKeyEvent*>(e))) {
    BitBtn1->setFocus(Qt::TabFocusReason);
    return true;
  }
  return TfrmCadastroProdutoBase::eventFilter(watched, e);
}

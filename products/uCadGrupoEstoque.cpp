/*
 * Ties the stock group record to a tree of the groups, so that a group can be opened from either
 * side. The tree stores no data besides its text, "code - description", and the code is cut out of
 * that text when a group is opened. Opening goes through the discard question first, while saving
 * and deleting go through the base class, with the possoGravarCadastro and possoExcluirCadastro
 * hooks deciding whether a group may change or go. After a successful save or delete the tree is
 * rebuilt from the table, with its position carried over by code and not by item.
 */
#include "uCadGrupoEstoque.h"

#include "ZQProdutosServices.h"
#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"

#include <QAction>
#include <QHeaderView>

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM ESTGRUPOS WHERE CODGRUPO = :CODGRUPO");
const QString kTodos = QStringLiteral("SELECT * FROM ESTGRUPOS ORDER BY CODGRUPO");
// Sub-groups are the codes below this one: its code followed by a dot ("1" is not the
// parent of "10").
const QString kSubgrupos = QStringLiteral("SELECT FIRST 1 CODGRUPO FROM ESTGRUPOS WHERE CODGRUPO STARTING WITH :PREFIXO");
// RDB$DATABASE holds a single row in Firebird, so the answer is one row when either table uses the
// group and no row otherwise. The same code is bound twice, as G1 and G2.
const QString kEmUso = QStringLiteral(
    "SELECT FIRST 1 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM PRODUTOS WHERE GRUPO = :G1) "
    "OR EXISTS (SELECT 1 FROM EST_PRODUTOS_HOSPITAL WHERE CD_GRUPO = :G2)");
const QString kMsgSubitens = QStringLiteral("Este item possui subitens, portanto não poderá ser excluído, verifique!");
const QString kMsgEmUsoExclusao =
    QStringLiteral("Este grupo está sendo utilizado por produtos, portanto não poderá ser excluído, verifique!");
const QString kMsgEmUsoSintetico = QStringLiteral(
    "Este grupo está sendo utilizado por produtos, portanto não pode deixar de ser analítico, verifique!");
}  // namespace

TfrmCadGrupoEstoque::TfrmCadGrupoEstoque(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de grupos do estoque"));
  DeclaraCadastro(kSelect, QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO"), true);
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetCharCase(ecUpperCase);
  // Room for a name such as "CONTROLADOS - LISTAS A E B" whole.
  ZQDBEdit1->setMinimumWidth(ZQDBEdit1->fontMetrics().averageCharWidth() * 45);
  chkAnalitica = Campos().Linha().Check(QStringLiteral("ANALITICA"), QStringLiteral("Analítica"));
  trvGrupos = new QTreeWidget;
  trvGrupos->setHeaderHidden(true);
  trvGrupos->setMinimumHeight(220);
  Campos().Linha().Add(trvGrupos);
  actEditar = new QAction(QStringLiteral("Editar"), trvGrupos);
  actExcluir = new QAction(QStringLiteral("Excluir"), trvGrupos);
  actExcluir->setShortcut(QKeySequence::Delete);
  // Delete acts while the tree itself has the focus. With a window-wide shortcut, pressing Delete
  // while correcting a text field could start deleting the group.
  actExcluir->setShortcutContext(Qt::WidgetShortcut);
  trvGrupos->addActions({actEditar, actExcluir});
  trvGrupos->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(actEditar, &QAction::triggered, this, [this] { Editar1Click(); });
  connect(actExcluir, &QAction::triggered, this, [this] { Excluir1Click(); });
  // Enter or a double click on a group opens it, as "Editar" does.
  connect(trvGrupos, &QTreeWidget::itemActivated, this, [this] { Editar1Click(); });
  ZQSearch1->Setup(kTodos, {QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código"), QStringLiteral("Grupo")}, QStringLiteral("DESCRICAO"),
                   QStringLiteral("CODGRUPO"));
  ZQSearch1->OnAfterSearch = [this](TZQSearch&, bool found) {
    if (!found) FocarCampo(ZQDBEdtBtn1);
  };
  // textEdited fires for typing and not for setText, so the handler can rewrite the text without
  // calling itself again.
  connect(ZQDBEdtBtn1, &QLineEdit::textEdited, this, [this](const QString& t) { ZQDBEdtBtn1Change(t); });
  CarregaItemsOutline();
}

// An empty result means that no group is open or that its code is still blank; CarregaItemsOutline
// relies on that to move on to its next choice.
QString TfrmCadGrupoEstoque::Codigo() const {
  const TZQField* f = ZQDataSet1->Active() ? ZQDataSet1->FieldByName(QStringLiteral("CODGRUPO")) : nullptr;
  return f ? f->AsString().trimmed() : QString();
}

// Text that already fits its mask is left alone, which keeps the cursor where the user put it.
// After a rewrite the cursor goes to the end, since the old position may no longer match the new
// text.
void TfrmCadGrupoEstoque::ZQDBEdtBtn1Change(const QString& texto) {
  const QString formatado = zq::produtos::FormataCodigoGrupo(texto);
  if (formatado == texto) return;
  ZQDBEdtBtn1->setText(formatado);
  ZQDBEdtBtn1->setCursorPosition(formatado.size());
}

// Moving to the tree skips the check, otherwise a user with a blank code would be sent back to the
// field and could not pick a group with the mouse.
void TfrmCadGrupoEstoque::ZQDBEdtBtn1Exit() {
  if (ActiveControl() == trvGrupos) return;
  if (ZQDBEdtBtn1->Value().trimmed().isEmpty()) {
    zq::MsgInformation(QStringLiteral("Código do grupo obrigatório, verifique!"), this);
    FocarCampo(ZQDBEdtBtn1);
    return;
  }
  TfrmModeloCadastro::ZQDBEdtBtn1Exit();
}

void TfrmCadGrupoEstoque::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  ds.FieldByName(QStringLiteral("ANALITICA"))->SetValue(QStringLiteral("F"));
}

// A stored group may have a blank ANALITICA. It is taken as "F", and the check box is reloaded
// because the field changed after the record was opened.
void TfrmCadGrupoEstoque::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  if (ds.FieldByName(QStringLiteral("ANALITICA"))->AsString().trimmed().isEmpty()) {
    ds.FieldByName(QStringLiteral("ANALITICA"))->SetValue(QStringLiteral("F"));
    chkAnalitica->LoadFromField();
  }
}

// A failed query is kept apart from "in use", so that the callers can refuse in both cases and
// still tell the user the real reason.
TZQVerificacao TfrmCadGrupoEstoque::GrupoEmUso(const QString& codigo) {
  zq::sql::Linhas l;
  QString erro;
  if (!zq::sql::Selecionar(Connection(), kEmUso, {{QStringLiteral("G1"), codigo}, {QStringLiteral("G2"), codigo}}, &l,
                           &erro))
    return {TZQVerificacao::Estado::Falhou, erro};
  return {l.rows.isEmpty() ? TZQVerificacao::Estado::SemLinhas : TZQVerificacao::Estado::ComLinhas};
}

// The query is needed just for an existing group saved with the box unchecked. When the use cannot
// be read the save is refused too, as letting it through could leave products on a synthetic
// group.
bool TfrmCadGrupoEstoque::possoGravarCadastro() {
  // A group products use must stay analytic: they could not be saved again otherwise.
  if (RegistroNovo() || chkAnalitica->isChecked()) return true;
  const TZQVerificacao uso = GrupoEmUso(Codigo());
  if (uso.SemLinhas()) return true;
  zq::MsgInformation(uso.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o uso do grupo"), uso.Motivo())
                                  : kMsgEmUsoSintetico,
                     this);
  FocarCampo(chkAnalitica);
  return false;
}

// Sub-groups are checked before products, and the first obstacle is the one reported. For group
// "1.01" the prefix is "1.01.", which finds "1.01.01" but not the group itself. A query that fails
// counts as a refusal.
bool TfrmCadGrupoEstoque::PodeExcluir(const QString& codigo) {
  zq::sql::Linhas l;
  QString erro;
  if (!zq::sql::Selecionar(Connection(), kSubgrupos, {{QStringLiteral("PREFIXO"), codigo + QLatin1Char('.')}}, &l, &erro)) {
    zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("os subitens do grupo"), erro), this);
    return false;
  }
  if (!l.rows.isEmpty()) {
    zq::MsgInformation(kMsgSubitens, this);
    return false;
  }
  const TZQVerificacao uso = GrupoEmUso(codigo);
  if (uso.SemLinhas()) return true;
  zq::MsgInformation(uso.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o uso do grupo"), uso.Motivo())
                                  : kMsgEmUsoExclusao,
                     this);
  return false;
}

bool TfrmCadGrupoEstoque::possoExcluirCadastro() {
  if (PodeExcluir(Codigo())) return true;
  FocarCampo(ZQDBEdtBtn1);
  return false;
}

bool TfrmCadGrupoEstoque::BitBtn1Click() {
  // The save clears the form: the tree is refilled on the group just saved.
  const QString gravado = Codigo();
  const bool ok = TfrmModeloCadastro::BitBtn1Click();
  if (ok) CarregaItemsOutline(gravado);
  return ok;
}

// No code is passed on. If the tree stood on the deleted group, its code matches no row in the
// refill and no item is selected.
bool TfrmCadGrupoEstoque::BitBtn2Click() {
  const bool ok = TfrmModeloCadastro::BitBtn2Click();
  if (ok) CarregaItemsOutline();
  return ok;
}

void TfrmCadGrupoEstoque::CarregaItemsOutline(const QString& grupo) {
  // The refilled tree stays on the group given, else the group open in the form, else the
  // one it was on.
  const QTreeWidgetItem* atual = trvGrupos->currentItem();
  // Worked out before clear(), which destroys the item that atual points to. An item reading "1.01
  // - SOROS - GERAL" gives "1.01", because the cut is at the first dash and codes hold digits and
  // dots.
  const QString escolhido = !grupo.isEmpty()     ? grupo
                            : !Codigo().isEmpty() ? Codigo()
                            : atual               ? atual->text(0).section(QLatin1Char('-'), 0, 0).trimmed()
                                                  : QString();
  trvGrupos->clear();
  auto ds = createSimpleDS(kTodos);
  if (!ds->Active()) {
    zq::MsgInformation(QStringLiteral("Não foi possível carregar a árvore de grupos: %1").arg(LastError()), this);
    return;
  }
  QTreeWidgetItem* raiz = nullptr;
  QTreeWidgetItem* nivel2 = nullptr;
  QTreeWidgetItem* achado = nullptr;
  // The order by code puts a parent ahead of its children: "1", "1.01", "1.01.01", "1.02", "2".
  // One pass is therefore enough, with raiz and nivel2 remembering the latest group of each upper
  // level.
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QString codigo = ds->FieldByName(QStringLiteral("CODGRUPO"))->AsString().trimmed();
    auto* item = new QTreeWidgetItem(
        QStringList{codigo + QStringLiteral(" - ") + ds->FieldByName(QStringLiteral("DESCRICAO"))->AsString()});
    if (codigo == escolhido) achado = item;
    const int nivel = zq::produtos::NivelGrupo(codigo);
    if (nivel == 2 && raiz) {
      raiz->addChild(item);
      nivel2 = item;
    } else if (nivel == 3 && nivel2) {
      nivel2->addChild(item);
    } else {
      // A group met before any possible parent is placed at the top level, so it stays visible and
      // can be opened. A new root resets nivel2, which keeps third-level groups from hanging under
      // a branch of the previous root.
      trvGrupos->addTopLevelItem(item);
      if (nivel == 1) {
        raiz = item;
        nivel2 = nullptr;
      }
    }
  }
  trvGrupos->expandAll();
  if (achado) trvGrupos->setCurrentItem(achado);
}

bool TfrmCadGrupoEstoque::Editar1Click() {
  const QTreeWidgetItem* item = trvGrupos->currentItem();
  if (!item) return false;
  const QString codigo = item->text(0).section(QLatin1Char('-'), 0, 0).trimmed();
  if (codigo.isEmpty() || !confirmaDescarte()) return false;
  AbreRegistro(codigo);
  FocarCampo(ZQDBEdtBtn1);
  // The open record is compared with the code asked for, as the group may have been removed since
  // the tree was filled. Excluir1Click depends on this answer before it deletes.
  return Codigo() == codigo;
}

void TfrmCadGrupoEstoque::Excluir1Click() {
  // Only the group of the tree, once it is the one open: a refused discard deletes nothing.
  if (!trvGrupos->currentItem() || !Editar1Click()) return;
  BitBtn2Click();
}

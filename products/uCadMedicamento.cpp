/*
 * Adds to the material form what a medicine needs: the control list code, the DCB and a list of
 * active principles. The group decides whether a list code applies and which ones are offered,
 * through CodigosDaPortaria. The principles are kept in FPrincipios with a status of V for stored,
 * N for new or D for deleted, and the grid shows a copy rebuilt by MostraPrincipios. Adding and
 * deleting change that list alone; the database is written in executeAfterSave, once the product
 * itself is stored.
 */
#include "uCadMedicamento.h"

#include "forms/ZQDBGrid.h"
#include "forms/ZQDialogs.h"

#include <QHeaderView>

namespace {
const QString kPortaria = QStringLiteral("SELECT DESCRICAO FROM ESTPORTARIA WHERE PORTARIA = :CONTROLADO_PORTARIA");
const QString kPesquisaPortaria = QStringLiteral("SELECT PORTARIA, DESCRICAO FROM ESTPORTARIA");
// Each code carries its own quotes because the list is pasted as it stands inside IN (...).
const QString kCodigosAB = QStringLiteral("'B1','B2','A1','A2'");
const QString kCodigosC = QStringLiteral("'C1','C2','C5'");
// The inner join supplies the name, so a principle whose EST_DCB row is gone does not come back in
// the list.
const QString kPrincipios = QStringLiteral(
    "SELECT CD_PRINCIPIO, DESCRICAO FROM EST_PRODUTOS_PRINCIPIO INNER JOIN EST_DCB ON (EST_DCB.CODIGO = "
    "EST_PRODUTOS_PRINCIPIO.CD_PRINCIPIO) WHERE EST_PRODUTOS_PRINCIPIO.CD_PRODUTO = %d");
const QString kMsgPortariaNaoLocalizada = QStringLiteral("Portaria não localizada, verifique!");
}  // namespace

// By the time this body runs, the base has already built its screen with kind MED, so these
// controls follow the base's own. The product search is set up again because the base could reach
// only its own query during construction.
TfrmCadMedicamento::TfrmCadMedicamento(QWidget* AOwner, const QString& BARCODE)
    : TfrmCadMaterial(AOwner, BARCODE, QStringLiteral("MED")), FInfoMateriais(GloGetConfZQMateriais()) {
  ZQSearch1->Setup(SqlPesquisaProdutos(),
                   {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CONCENTRACAO"), QStringLiteral("UNIDADE"),
                    QStringLiteral("SAL")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição do produto"), QStringLiteral("Concentração"),
                    QStringLiteral("Unid."), QStringLiteral("Sal")},
                   QStringLiteral("NOME"), QStringLiteral("CODIGO"));
  auto& b = Campos();
  // Disabled when the mnemonics are given out, and each of its letters taken by then but
  // that of "Inativos?", which has another.
  lkpPortaria = b.Linha().Lockup(QStringLiteral("CONTROLADO_PORTARIA"), QStringLiteral("Portar&ia:"), kPortaria,
                                 QStringLiteral("DESCRICAO"), 6);
  lkpPortaria->ActiveRecordField = QStringLiteral("FL_STATUS");
  lkpPortaria->SetMessages({kMsgPortariaNaoLocalizada, {}, QStringLiteral("Esta portaria encontra-se DESATIVADA, verifique!"), {}});
  // Narrows the query just before each find, as the group may have changed since the last one.
  // With a group of the C kind, B1 is not found even though ESTPORTARIA has it; with no
  // restriction the plain query is put back.
  lkpPortaria->OnBeforeFind = [this](TZQLockup& l) {
    const QString codigos = CodigosDaPortaria();
    l.CommandText = codigos.isEmpty() ? kPortaria : QStringLiteral("%1 AND PORTARIA IN (%2)").arg(kPortaria, codigos);
  };
  // Stays disabled until GrupoEscolhido finds a controlled group in the group lookup.
  lkpPortaria->setEnabled(false);
  srchPortaria = new TZQSearch(this);
  srchPortaria->Setup(kPesquisaPortaria, {QStringLiteral("PORTARIA"), QStringLiteral("DESCRICAO")},
                      {QStringLiteral("Portaria"), QStringLiteral("Descrição")}, QStringLiteral("DESCRICAO"),
                      QStringLiteral("PORTARIA"));
  srchPortaria->doDisplayOnlyActive = true;
  srchPortaria->ActiveRecordField = QStringLiteral("FL_STATUS");
  // Applies the same restriction to the search window. Here it is added with WHERE, since
  // kPesquisaPortaria has no condition of its own, unlike kPortaria above.
  srchPortaria->OnBeforeSearch = [this](TZQSearch& s) {
    const QString codigos = CodigosDaPortaria();
    s.SetSqlOfSearch(codigos.isEmpty() ? kPesquisaPortaria
                                       : QStringLiteral("%1 WHERE PORTARIA IN (%2)").arg(kPesquisaPortaria, codigos));
  };
  lkpPortaria->SetSearch(srchPortaria);

  // Its three letters are all in captions laid out before it.
  lkpDCB = b.Lockup(QStringLiteral("CODDCB"), QStringLiteral("D&CB:"),
                    QStringLiteral("SELECT DESCRICAO, COD_PADRAO FROM EST_DCB WHERE CODIGO = :CODDCB"),
                    QStringLiteral("DESCRICAO"), 8);
  lkpDCB->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpDCB->SetMessages({QStringLiteral("DCB não localizada, verifique!"), {}, QStringLiteral("Esta DCB encontra-se DESATIVADA, verifique!"), {}});
  auto* srchDCB = new TZQSearch(this);
  srchDCB->Setup(QStringLiteral("SELECT CODIGO, COD_PADRAO, DESCRICAO FROM EST_DCB"),
                 {QStringLiteral("CODIGO"), QStringLiteral("COD_PADRAO"), QStringLiteral("DESCRICAO")},
                 {QStringLiteral("Código"), QStringLiteral("Código padrão"), QStringLiteral("Descricão")},
                 QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"));
  srchDCB->doDisplayOnlyActive = true;
  lkpDCB->SetSearch(srchDCB);

  // A product can have several principles, so the one being typed has no column in the product's
  // record. This one-field dataset in memory gives the lookup something to be bound to.
  dsPrincipioAux = new TZQDataSet(this);
  dsPrincipioAux->CreateDataSet({{QStringLiteral("CD_PRINCIPIO"), QMetaType::Int}});
  AppendTabelas({dsPrincipioAux});
  b.SetDataSet(dsPrincipioAux);
  lkpPrincipio = b.Linha().Lockup(QStringLiteral("CD_PRINCIPIO"), QStringLiteral("Princípio ativo:"),
                                  QStringLiteral("SELECT DESCRICAO,COD_PADRAO FROM EST_DCB WHERE CODIGO = :CD_PRINCIPIO"),
                                  QStringLiteral("DESCRICAO"), 8);
  // Back to the product's dataset: the switch above was meant for the principle lookup alone, and
  // controls created later would otherwise be bound to the auxiliary one.
  b.SetDataSet(ZQDataSet1);
  lkpPrincipio->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpPrincipio->SetMessages({QStringLiteral("Princípio ativo não localizado, verifique!"), {},
                             QStringLiteral("Este princípio ativo encontra-se DESATIVADO, verifique!"), {}});
  auto* srchPrincipio = new TZQSearch(this);
  srchPrincipio->Setup(QStringLiteral("SELECT CODIGO, COD_PADRAO, DESCRICAO FROM EST_DCB"),
                       {QStringLiteral("CODIGO"), QStringLiteral("COD_PADRAO"), QStringLiteral("DESCRICAO")},
                       {QStringLiteral("Código"), QStringLiteral("Código padrão"), QStringLiteral("Descricão")},
                       QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"));
  lkpPrincipio->SetSearch(srchPrincipio);
  btnAddPrincAtivo = b.Botao(QStringLiteral("+"));
  connect(btnAddPrincAtivo, &QPushButton::clicked, this, [this] { btnAddPrincAtivoClick(); });
  // An empty principle lookup is passed by: the focus goes on past "+".
  OnExit(lkpPrincipio, [this] {
    if (lkpPrincipio->text().trimmed().toInt() <= 0 && ActiveControl() == btnAddPrincAtivo) FocarCampo(grdPrincipios);
  });

  // Display copy of FPrincipios, without the entries marked for deletion. STATUS and CD_PRODUTO
  // are carried in the rows but have no grid column.
  cdsPrincipios = new TZQDataSet(this);
  cdsPrincipios->CreateDataSet({{QStringLiteral("CD_PRINCIPIO"), QMetaType::Int},
                                {QStringLiteral("NM_PRINCIPIO"), QMetaType::QString, 100},
                                {QStringLiteral("STATUS"), QMetaType::QString, 1},
                                {QStringLiteral("CD_PRODUTO"), QMetaType::Int}});
  TZQGridColumn codigo, nome;
  codigo.field = QStringLiteral("CD_PRINCIPIO");
  codigo.title = QStringLiteral("Código");
  codigo.width = 8;
  nome.field = QStringLiteral("NM_PRINCIPIO");
  nome.title = QStringLiteral("Princípio ativo");
  grdPrincipios = b.Linha().Grade(cdsPrincipios, {codigo, nome});
  // The principle's name takes the width the code leaves.
  grdPrincipios->horizontalHeader()->setStretchLastSection(true);
  // A medicine has few principles: five rows keep the window within a small screen.
  grdPrincipios->setMaximumHeight(grdPrincipios->verticalHeader()->defaultSectionSize() * 5 +
                                  grdPrincipios->horizontalHeader()->sizeHint().height() + 2 * grdPrincipios->frameWidth());
  actExcluirPrincipio = new QAction(QStringLiteral("Excluir"), grdPrincipios);
  actExcluirPrincipio->setShortcut(QKeySequence::Delete);
  // The Delete key triggers the action when the grid itself has the focus, so it keeps its normal
  // meaning in the text edits.
  actExcluirPrincipio->setShortcutContext(Qt::WidgetShortcut);
  grdPrincipios->addAction(actExcluirPrincipio);
  grdPrincipios->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(actExcluirPrincipio, &QAction::triggered, this, [this] { Excluir1Click(); });
}

// The join is wrapped in a subquery so that FL_ATIVO and TIPOBRAS have a single meaning outside
// it; EST_DCB has an FL_ATIVO too, and the condition the base appends names the column without a
// table. The left join keeps medicines with no DCB, with an empty SAL.
QString TfrmCadMedicamento::SqlPesquisaProdutos() const {
  return QStringLiteral(
      "SELECT CODIGO, NOME, CONCENTRACAO, UNIDADE, SAL FROM (SELECT PRODUTOS.CODIGO, PRODUTOS.NOME, "
      "PRODUTOS.CONCENTRACAO, PRODUTOS.UNIDADE, COALESCE(EST_DCB.DESCRICAO, '') AS SAL, PRODUTOS.FL_ATIVO, "
      "PRODUTOS.TIPOBRAS FROM PRODUTOS LEFT JOIN EST_DCB ON (PRODUTOS.CODDCB = EST_DCB.CODIGO)) M "
      "WHERE TIPOBRAS = 'MED'");
}

// Works from the text in the group control, not from the record. It returns the quoted codes the
// group allows, or an empty string when the group is not controlled, which the callers take as no
// restriction.
QString TfrmCadMedicamento::CodigosDaPortaria() const {
  const QString grupo = lkpGrupo->text().trimmed();
  // Tested first because a configured group may be blank too, and an empty group would then match
  // it and count as controlled.
  if (grupo.isEmpty()) return {};
  if (grupo == FInfoMateriais.GrupoControladoAB.trimmed()) return kCodigosAB;
  if (grupo == FInfoMateriais.GrupoControladoC.trimmed()) return kCodigosC;
  return {};
}

void TfrmCadMedicamento::GrupoEscolhido() { lkpPortaria->setEnabled(!CodigosDaPortaria().isEmpty()); }

// The enabled state stands for a controlled group, so GrupoEscolhido must have run after the last
// change of group. Outside such groups there is nothing to check.
bool TfrmCadMedicamento::ChecaCamposDoTipo() {
  if (!lkpPortaria->isEnabled()) return true;
  if (ZQDataSet1->FieldByName(QStringLiteral("CONTROLADO_PORTARIA"))->AsString().trimmed().isEmpty())
    return Recusa(QStringLiteral("É necessário informar a portaria para o medicamento sob controle especial!"),
                  QStringLiteral("Portaria obrigatória!"), lkpPortaria);
  // A code kept from another group (a B1 left in the C group) is looked up again.
  if (lkpPortaria->FindRecord(true)) return true;
  FocarCampo(lkpPortaria);
  return false;
}

// The base clears the lookups first, so GrupoEscolhido sees the new record's group and not the one
// of the product shown before.
void TfrmCadMedicamento::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmCadMaterial::ZQDataSet1NewRecord(ds);
  FPrincipios.clear();
  MostraPrincipios();
  GrupoEscolhido();
}

// The list is emptied before the base runs, because the base may refuse the product and clear the
// form; the principles of the previous one must not remain.
void TfrmCadMedicamento::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  FPrincipios.clear();
  TfrmCadMaterial::ZQDataSet1AfterEdit(ds);
  // Still in edit state means the base accepted the product, so its principles can be read.
  if (ds.State() == TDataSetState::dsEdit) CarregaPrincipioAtivo();
  MostraPrincipios();
  GrupoEscolhido();
}

// Fills the list from the database with status V, meaning that nothing has to be written for them.
// If the query fails, the user is told and the list stays empty.
void TfrmCadMedicamento::CarregaPrincipioAtivo() {
  FPrincipios.clear();
  auto rows = createSimpleDS(kPrincipios, {Codigo()});
  if (!rows->Active()) {
    zq::MsgInformation(QStringLiteral("Não foi possível carregar os princípios ativos: %1").arg(LastError()), this);
    return;
  }
  for (rows->First(); !rows->Eof(); rows->Next())
    FPrincipios << TPrincipio{rows->FieldByName(QStringLiteral("CD_PRINCIPIO"))->AsInteger(),
                              rows->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("V")};
}

// Rebuilds the grid from the list after each change. Entries with status D are skipped here but
// stay in FPrincipios, because GravaPrincipioAtivo needs them for its DELETE.
void TfrmCadMedicamento::MostraPrincipios() {
  cdsPrincipios->EmptyDataSet();
  for (const TPrincipio& p : FPrincipios)
    if (p.status != QLatin1String("D")) cdsPrincipios->AppendRecord({p.codigo, p.nome, p.status, Codigo()});
}

// Adds the principle in the lookup to the list, without touching the database. One already listed
// is not added twice: the lookup is just cleared for the next.
void TfrmCadMedicamento::btnAddPrincAtivoClick() {
  const int codigo = lkpPrincipio->text().trimmed().toInt();
  if (codigo <= 0) {
    // With nothing typed the button passes the focus on, to the list code when it is enabled and
    // otherwise to the grid.
    FocarCampo(lkpPortaria->isEnabled() ? static_cast<QWidget*>(lkpPortaria) : grdPrincipios);
    return;
  }
  if (!lkpPrincipio->ValidaChave()) {
    FocarCampo(lkpPrincipio);
    return;
  }
  // Entries marked D are searched too. If principle 12 is stored, deleted in the grid and then
  // added again, it is found here with D and goes back to V, so neither a DELETE nor an INSERT is
  // sent.
  auto it = std::find_if(FPrincipios.begin(), FPrincipios.end(), [codigo](const TPrincipio& p) { return p.codigo == codigo; });
  if (it == FPrincipios.end()) {
    FPrincipios << TPrincipio{codigo, lkpPrincipio->GetResultValue(0).toString().trimmed(), QStringLiteral("N")};
  } else if (it->status == QLatin1String("D")) {
    it->status = QStringLiteral("V");  // still stored: nothing to write
  }
  MostraPrincipios();
  lkpPrincipio->clear();
  lkpPrincipio->ClearResult();
  QString erro;
  // Passes the emptied text on to the auxiliary dataset, so it does not keep the principle just
  // added.
  lkpPrincipio->UpdateRecord(&erro);
  FocarCampo(lkpPrincipio);
}

void TfrmCadMedicamento::Excluir1Click() {
  // The Delete key and the context menu can call this with no rows in the grid.
  if (cdsPrincipios->IsEmpty()) return;
  const int codigo = cdsPrincipios->FieldByName(QStringLiteral("CD_PRINCIPIO"))->AsInteger();
  if (zq::MsgBox(QStringLiteral("Tem certeza que deseja excluir esse item? A exclusão será feita na gravação do registro!"),
                 QStringLiteral("Exclusão de item!"), zq::DlgIcon::Question, {zq::DlgButton::Yes, zq::DlgButton::No},
                 zq::DlgButton::No, this) != zq::DlgButton::Yes)
    return;
  // Looks the entry up by code, as grid rows and list positions differ once something is marked D.
  // The loop ends right after the removal, so the shifted indexes are not used.
  for (int i = 0; i < FPrincipios.size(); ++i) {
    if (FPrincipios[i].codigo != codigo) continue;
    // One added here and never stored simply leaves the list.
    if (FPrincipios[i].status == QLatin1String("N")) FPrincipios.removeAt(i);
    else FPrincipios[i].status = QStringLiteral("D");
    break;
  }
  MostraPrincipios();
}

// The principles are not part of the product's dataset, so the base cannot notice changes in them.
// Any N or D counts; a principle added and removed again before saving has left the list and does
// not.
bool TfrmCadMedicamento::HaAlteracoes() const {
  if (TfrmCadMaterial::HaAlteracoes()) return true;
  return std::any_of(FPrincipios.cbegin(), FPrincipios.cend(),
                     [](const TPrincipio& p) { return p.status != QLatin1String("V"); });
}

// Runs after the base has turned a blank code into null. For example, a medicine moved from a
// controlled group to an ordinary one loses its B1 here, although the disabled lookup may still
// show it.
void TfrmCadMedicamento::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmCadMaterial::ZQDataSet1AntesDeGravar(ds);
  // Outside the controlled groups a medicine carries no list code.
  TZQField* portaria = ds.FieldByName(QStringLiteral("CONTROLADO_PORTARIA"));
  if (CodigosDaPortaria().isEmpty() && !portaria->IsNull()) portaria->SetValue(QVariant());
}

// Turns the list into one INSERT for each N and one DELETE for each D, skipping V. With no
// statements it reports success without calling the database.
bool TfrmCadMedicamento::GravaPrincipioAtivo() {
  QStringList sql;
  const int produto = Codigo();
  for (const TPrincipio& p : FPrincipios) {
    if (p.status == QLatin1String("N"))
      sql << Format(QStringLiteral("INSERT INTO EST_PRODUTOS_PRINCIPIO (CD_PRODUTO,CD_PRINCIPIO)VALUES (%d,%d);"),
                    {produto, p.codigo});
    else if (p.status == QLatin1String("D"))
      sql << Format(QStringLiteral("DELETE FROM EST_PRODUTOS_PRINCIPIO WHERE CD_PRODUTO = %d AND CD_PRINCIPIO = %d;"),
                    {produto, p.codigo});
  }
  return sql.isEmpty() || ExecQuery(sql, 200);
}

// The principles are written after the product because their rows refer to its code. If they fail,
// the base's price adjustment is not run and the failure is returned.
bool TfrmCadMedicamento::executeAfterSave() {
  if (!GravaPrincipioAtivo()) return FalhaNaGravacao(QStringLiteral("Os princípios ativos: %1").arg(LastError()));
  return TfrmCadMaterial::executeAfterSave();
}

bool TfrmCadMedicamento::BitBtn1Click() {
  // Taken before the base starts saving, so that RestauraListas can bring back the list with its N
  // and D marks and a further attempt still writes them.
  FPrincipiosAntesDeGravar = FPrincipios;
  const bool ok = TfrmCadMaterial::BitBtn1Click();
  if (ok) {
    // After a successful save the marks have been carried out; left in the list, they would count
    // as unsaved changes in HaAlteracoes.
    FPrincipios.clear();
    MostraPrincipios();
  }
  return ok;
}

// Returns the list to its state when the last save began, and redraws the grid, which is a
// separate copy and would not follow by itself.
void TfrmCadMedicamento::RestauraListas() {
  FPrincipios = FPrincipiosAntesDeGravar;
  MostraPrincipios();
}

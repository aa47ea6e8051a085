/*
 * Sets up the form that keeps an exam's report settings in LAU_EXAMES, building its three lookups
 * in one loop from a local table of definitions. The edit button of each lookup goes through
 * abreCadastro to the registration form of the record it points at. While a record is being
 * inserted, a change of exam code brings the name over from the catalogue table EXAME, and
 * possoGravarCadastro asks that same table whether the code exists before a save goes ahead.
 */
#include "uCadExames.h"

#include "uCadDiagnosticoPadrao.h"
#include "forms/ZQDialogs.h"
#include "registers/uCadAreaExame.h"
#include "registers/uCadObservacaoExame.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM LAU_EXAMES WHERE CD_EXAME = :CD_EXAME");
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TfrmCadExames::TfrmCadExames(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de Exames"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_EXAME"), QStringLiteral("NM_EXAME"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->Required = true;
  ZQSearch1->Setup(QStringLiteral("SELECT CODIGO, DESCRICAO FROM EXAME"), {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                   {S("Código"), S("Descrição do Exame")}, QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"));
  ZQSearch1->OnAfterSearch = [this](TZQSearch&, bool) {
    if (ZQDBEdtBtn1->Value().toInt() <= 0) FocarCampo(ZQDBEdtBtn1);
  };
  // One row per lookup: the bound field and label, the query that resolves a typed code with the
  // column it shows, the two refusal texts, and the parts from which the search dialog's query is
  // put together.
  struct Def {
    const char* campo;
    const char* rotulo;
    const char* sql;
    const char* resultado;
    const char* naoAchou;
    const char* inativo;
    const char* pesquisa;
    const char* chave;
    const char* tabela;
    const char* coluna;
  };
  const Def defs[] = {
      {"CD_AREA_EXAME", "Área do exame:", "SELECT NM_AREA FROM LAU_AREA_EXAME WHERE CD_AREA = :CD_AREA_EXAME", "NM_AREA",
       "Área de atuação não localizada, verifique!", "Esta área de atuação está desativada, verifique!",
       "Área de atuação", "CD_AREA", "LAU_AREA_EXAME", "NM_AREA"},
      {"CD_OBSERVACAO_EXAME", "Observação padrão:",
       "SELECT NM_OBSERVACAO FROM LAU_EXAMES_OBSERVACAO WHERE CD_OBSERVACAO = :CD_OBSERVACAO_EXAME", "NM_OBSERVACAO",
       "Observação padrão não localizada, verifique!", "Esta observação padrão está desativada, verifique!", "Observação",
       "CD_OBSERVACAO", "LAU_EXAMES_OBSERVACAO", "NM_OBSERVACAO"},
      {"CD_DIAGNOSTICO_EXAME", "Diagnóstico padrão:",
       "SELECT NM_DIAGNOSTICO FROM LAU_EXAMES_DIAGNOSTICO WHERE CD_DIAGNOSTICO = :CD_DIAGNOSTICO_EXAME", "NM_DIAGNOSTICO",
       "Laudo padrão não localizado, verifique!", "Este laudo padrão está desativado, verifique!", "Diagnóstico",
       "CD_DIAGNOSTICO", "LAU_EXAMES_DIAGNOSTICO", "NM_DIAGNOSTICO"},
  };
  // The order of defs decides which member each entry becomes after the loop: 0 is the area, 1 the
  // observation, 2 the diagnosis. A reordered or inserted row must be matched there.
  TZQLockup* l[3];
  for (int i = 0; i < 3; ++i) {
    const Def& d = defs[i];
    l[i] = Campos().Linha().Lockup(QLatin1String(d.campo), S(d.rotulo), QLatin1String(d.sql), QLatin1String(d.resultado));
    l[i]->ActiveRecordField = QStringLiteral("FL_ATIVO");
    l[i]->SetMessages({S(d.naoAchou), {}, S(d.inativo), {}});
    auto* src = new TZQSearch(this);
    // For the first row this gives SELECT CD_AREA, NM_AREA FROM LAU_AREA_EXAME, searched by name
    // and returning the code.
    src->Setup(QStringLiteral("SELECT %1, %2 FROM %3").arg(QLatin1String(d.chave), QLatin1String(d.coluna), QLatin1String(d.tabela)),
               {QLatin1String(d.chave), QLatin1String(d.coluna)}, {S("Código"), S(d.pesquisa)}, QLatin1String(d.coluna),
               QLatin1String(d.chave), QLatin1String(d.tabela));
    src->doDisplayOnlyActive = true;
    l[i]->SetSearch(src);
  }
  lkpArea = l[0];
  lkpObservacao = l[1];
  lkpDiagnostico = l[2];
  // A new setting starts with the catalogue's name of the exam.
  connect(ZQDataSet1, &TZQDataSet::fieldChanged, this, [this](const QString& campo) {
    // A name already typed is kept, and an existing record being edited is not renamed: the copy
    // needs all three, a change of CD_EXAME, an insert in progress and a blank NM_EXAME.
    if (campo.compare(QLatin1String("CD_EXAME"), Qt::CaseInsensitive) != 0 ||
        ZQDataSet1->State() != TDataSetState::dsInsert ||
        !ZQDataSet1->FieldByName(QStringLiteral("NM_EXAME"))->AsString().isEmpty())
      return;
    const QString nome = ResultValue(QStringLiteral("SELECT DESCRICAO FROM EXAME WHERE CODIGO = %d"),
                                     {ZQDataSet1->FieldByName(QStringLiteral("CD_EXAME"))->AsInteger()}, QMetaType::QString)
                             .toString();
    // A code missing from the catalogue yields an empty name, which leaves the field as it was;
    // possoGravarCadastro reports the unknown code later.
    if (!nome.isEmpty()) ZQDataSet1->FieldByName(QStringLiteral("NM_EXAME"))->SetValue(nome);
  });
  lkpArea->OnButtonEditClick = [this] { abreCadastro<TfrmCadAreaExame>(lkpArea); };
  lkpObservacao->OnButtonEditClick = [this] { abreCadastro<TfrmCadObservacaoExame>(lkpObservacao); };
  lkpDiagnostico->OnButtonEditClick = [this] { abreCadastro<TfrmCadDiagnosticoPadrao>(lkpDiagnostico); };
}

template <class TForm>
void TfrmCadExames::abreCadastro(TZQLockup* lookup) {
  // A blank or non-numeric text converts to 0 and opens the form for a new record, while "12"
  // opens record 12 for alteration.
  const int codigo = lookup->text().trimmed().toInt();
  TfrmModeloCadastro::Create<TForm>(this, true, codigo, codigo != 0 ? toAlteracao : toNovo);
  lkpArea->FindRecord(false);
  lkpDiagnostico->FindRecord(false);
}

// Resolves the three lookups once the base class has handled the loaded record, so that the
// descriptions match its codes.
void TfrmCadExames::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  for (TZQLockup* l : {lkpArea, lkpObservacao, lkpDiagnostico}) l->FindRecord(false);
}

bool TfrmCadExames::possoGravarCadastro() {
  const TZQVerificacao v = ResultIsEmpty(QStringLiteral("SELECT 1 FROM EXAME WHERE CODIGO = %d"),
                                         {ZQDataSet1->FieldByName(QStringLiteral("CD_EXAME"))->AsInteger()});
  // A query that could not run is told apart from one without rows: both refuse the save, but a
  // database failure must not be reported as an exam that does not exist.
  if (v.Falhou()) {
    zq::MsgInformation(NaoFoiPossivelVerificar(S("se o exame existe no catálogo"), v.Motivo()), this);
    return false;
  }
  if (v.SemLinhas()) {
    zq::MsgInformation(S("O exame informado não existe no catálogo de exames, verifique!"), this);
    FocarCampo(ZQDBEdtBtn1);
    return false;
  }
  return true;
}

/*
 * Presents the module to its host: a catalogue of classes, the captions of their subsystems and
 * the creation of a screen by name. Creation ends in zq::pkg::CriaTela whether it starts from the
 * exported function, from a registered class or from the module factory. One static object ties
 * the registration to the life of the library, so the host makes no call for it. The catalogue is
 * plain data that the registration does not read.
 */
#include "ZQPkgCadastros.h"

#include "forms/ZQClassRegistry.h"
#include "ZQFabricas.h"

#include <QByteArray>
#include <iterator>

namespace {

// The columns follow TZQClasseCatalogo. The number is an index into kSubsistemas, so TfrmCadLeito
// with 9 falls under "Estrutura hospitalar". The rows marked true are the ones named in
// kRegistradas, but nothing derives one from the other: a class that starts or stops being
// registered has to change in both. TfrmCadClientesSimplificado alone fills the menu text, because
// its caption is the same as that of TfrmCadClientes.
const TZQClasseCatalogo kCatalogo[] = {
    {"TfrmCadAreaExame", "TfrmModeloCadastro", "Cadastro de área do exame", 2, ckTela, false},
    {"TfrmCadBanco", "TfrmModeloCadastro", "Cadastro de bancos", 2, ckTela, false},
    {"TfrmCadCidades", "TfrmModeloCadastro", "Cadastro de cidades", 2, ckTela, false},
    {"TfrmPesquisaClientesNovo", "TfrmModeloMdiChild", "Pesquisa de clientes", 3, ckTela, false},
    {"TfrmMsgClienteJaCadastrado", "TfrmModeloMdiChild", "Cliente já cadastrado", 3, ckAuxiliar, false},
    {"TfrmCadClientes", "TfrmModeloCadastro", "Cadastro de clientes", 3, ckTela, true},
    {"TfrmCadClientesSimplificado", "TfrmModeloCadastro", "Cadastro de clientes", 3, ckTela, false,
     "Cadastro de clientes (simplificado)"},
    {"TfrmCadContaBancaria", "TfrmModeloCadastro", "Cadastro de contas bancárias ", 4, ckTela, false},
    {"TfrmCadContraste", "TfrmModeloCadastro", "Cadastro de contraste de exames", 2, ckTela, false},
    {"TfrmCadConvenios", "TfrmModeloCadastro", "Cadastro de convênios", 4, ckTela, true},
    {"TfrmCadDiagnosticoPadrao", "TfrmModeloCadastro", "Cadastro de diagnóstico padrão", 8, ckTela, false},
    {"TfrmCadEmpresaEmprestimo", "TfrmModeloCadastro", "Cadastro de empresas para empréstimo de mat/med", 2, ckTela, false},
    {"TfrmCadEspecialidade", "TfrmModeloCadastro", "Cadastro de Especialidades", 2, ckTela, true},
    {"TEstGeraEtiquetas", "", "", 7, ckClasse, false},
    {"TfrmImprimeEtiquetas", "TfrmModeloFormMateriais", "Impressão de etiquetas", 7, ckTela, false},
    {"TfrmConsultaDadosProduto", "TfrmModeloFormMateriais", "Consulta informações do produto", 6, ckTela, false},
    {"TfrmModeloFormMateriais", "TfrmModeloMdiChild", "", 5, ckFormBase, false},
    {"TfrmCadEstoqueMinimoProduto", "TfrmModeloFormMateriais", "Cadastro de estoque definido", 6, ckTela, false},
    {"TfrmCadObservacaoExame", "TfrmModeloCadastro", "Cadastro de observações de exames", 2, ckTela, false},
    {"TfrmCadExames", "TfrmModeloCadastro", "Cadastro de Exames", 8, ckTela, false},
    {"TfrmCadFabricante", "TfrmModeloCadastro", "Cadastro de fabricantes de material e medicamento", 2, ckTela, false},
    {"TfrmCadFarmaceutico", "TfrmModeloCadastro", "Cadastro de farmacêuticos", 11, ckTela, false},
    {"TfrmCadFeriados", "TfrmModeloCadastro", "Cadastro de feriados", 2, ckTela, false},
    {"TfrmCadFilme", "TfrmModeloCadastro", "Cadastro de filmes", 2, ckTela, false},
    {"TfrmCadFornecedores", "TfrmModeloCadastro", "Cadastro de fornecedores", 11, ckTela, false},
    {"TfrmCadGrupoEstoque", "TfrmModeloCadastro", "Cadastro de grupos do estoque", 6, ckTela, false},
    {"TfrmCadHospital", "TfrmModeloMdiChild", "Cadastra informações dos hospital", 4, ckTela, true},
    {"TfrmCadICETipoUso", "TfrmModeloCadastro", "Cadastro de tipo de uso para itens com controle especial - ICE", 2, ckTela, false},
    {"TfrmCadItemQuarto", "TfrmModeloCadastro", "Cadastro dos itens do quarto", 9, ckTela, false},
    {"TfrmCadKits", "TfrmModeloCadastro", "Cadastro de Kits", 6, ckTela, false},
    {"TfrmCadLeito", "TfrmModeloCadastro", "Cadastro de leitos", 9, ckTela, false},
    {"TfrmSubstituiProdutoReferencia", "TfrmModeloMdiChild", "Substituição de produto de referência", 6, ckAuxiliar, false},
    {"TfrmCadMatMedHospital", "TfrmModeloCadastro", "Cadastro de Material/Medicamento - Produto de Referência", 6, ckTela, false},
    {"TfrmCadMaterial", "TfrmModeloCadastro", "Cadastro de materiais", 6, ckTela, false},
    {"TfrmCadMedicamento", "TfrmModeloCadastro", "Cadastro de medicamentos", 6, ckTela, false},
    {"TfrmCadMedicos", "TfrmModeloCadastro", "Cadastro de prestadores", 11, ckTela, true},
    {"TfrmCadMensagens", "TfrmModeloCadastro", "Cadastro de Mensagens", 2, ckTela, false},
    {"TfrmCadParametroSistema", "TfrmModeloCadastro", "Cadastro de parâmetros do sistema", 2, ckTela, false},
    {"TfrmCadPortariaMateriais", "TfrmModeloCadastro", "Cadastro de portarias do ZQMateriais", 2, ckTela, false},
    {"TfrmCadProfissoes", "TfrmModeloCadastro", "Cadastro de profissões", 2, ckTela, false},
    {"TfrmCadQuarto", "TfrmModeloCadastro", "Cadastro de quartos", 9, ckTela, false},
    {"TfrmCadQuartoLeitoSequencial", "TfrmModeloMdiChild", "Cadastro de quarto e leito seqüencial", 9, ckTela, false},
    {"TfrmCadResponsavelFinanceiro", "TfrmModeloCadastro", "Responsável Financeiro", 3, ckTela, false},
    {"TfrmCadSetor", "TfrmModeloCadastro", "Cadastro de setores", 9, ckTela, true},
    {"TfrmCadSubestoque", "TfrmModeloCadastro", "Cadastro de subestoques", 6, ckTela, false},
    {"TFrameConfiguracao", "", "", 8, ckFrame, false},
    {"TfrmImportaTabelaPorte", "TfrmModeloMdiChild", "Importar portes de outra tabela", 8, ckAuxiliar, false},
    {"TfrmCadTabelaPorte", "TfrmModeloMdiChild", "Cadastro de portes de tabelas", 8, ckTela, true},
    {"TfrmModeloFormFaturamento", "TfrmModeloMdiChild", "frmModeloFormFaturamento", 8, ckFormBase, false},
    {"TfrmSubstituiItensTabelasCobranca", "TfrmModeloFormFaturamento", "frmSubstituiItensTabelasCobranca", 8, ckAuxiliar, false},
    {"TfrmCadTabelaItensMontar", "TfrmModeloMdiChild", "Cadastro de itens de tabelas de procedimentos", 8, ckTela, true},
    {"TfrmCadTaxaSadtHospital", "TfrmModeloCadastro", "Cadastro de taxas e sadt do hospital", 8, ckTela, true},
    {"TfrmCadTaxasInternamento", "TfrmModeloCadastro", "Cadastro de taxas de internamento", 8, ckTela, false},
    {"TfrmCadTipoAltas", "TfrmModeloCadastro", "Cadastro de motivos de alta", 2, ckTela, false},
    {"TfrmCadTipoInternamento", "TfrmModeloCadastro", "Cadastro de tipo de internamento", 2, ckTela, false},
    {"TfrmCadTipoQuarto", "TfrmModeloCadastro", "Cadastro de tipo de quarto", 9, ckTela, true},
    {"TfrmCadUnidadeMedida", "TfrmModeloCadastro", "Cadastro de unidades de medida", 2, ckTela, false},
    {"TfrmCadUsuarios", "TfrmModeloCadastro", "Cadastro de Usuários", 10, ckTela, false},
    {"TfrmMapaLeitos", "TfrmModeloMdiChild", "Mapa de leitos", 9, ckTela, false},
};

// Indexed by TZQClasseCatalogo::Subsistema, so the order is part of the data: an entry put in the
// middle would shift the captions of the rows after it. The empty entry 0 lets the numbers start
// at 1.
const char* const kSubsistemas[] = {
    "",
    "Estrutura do módulo",
    "Cadastros gerais",
    "Clientes",
    "Instituições e convênios",
    "Estoque",
    "Produtos",
    "Etiquetas",
    "Faturamento",
    "Estrutura hospitalar",
    "Usuários",
    "Profissionais e fornecedores",
};

// The ten classes put into the class registry, in the order they register.
const char* const kRegistradas[] = {
    "TfrmCadClientes", "TfrmCadConvenios", "TfrmCadEspecialidade", "TfrmCadHospital", "TfrmCadMedicos",
    "TfrmCadSetor", "TfrmCadTabelaPorte", "TfrmCadTabelaItensMontar", "TfrmCadTaxaSadtHospital", "TfrmCadTipoQuarto",
};

// Unit initialization and finalization: run when the library is loaded and unloaded.
struct Registro {
  // Registers names and creators without building a screen. The table behind CriaTela is not
  // touched here either; it is built when a screen is first asked for.
  Registro() {
    for (const char* name : kRegistradas) {
      const QString classe = QString::fromLatin1(name);
      // The name is captured by value because the creator is called long after this loop has
      // ended.
      zq::ClassRegistry::instance().RegisterClass(classe, [classe](QWidget* owner) {
        return zq::pkg::CriaTela(classe, owner);
      });
    }
    // The entries above are each bound to one class; this hands over CriaTela itself, which takes
    // the name as an argument and so reaches the screens outside kRegistradas too.
    zq::ClassRegistry::instance().SetModuleFactory(zq::pkg::CriaTela);
  }
  // Undoes the constructor in reverse, the factory first and then the classes from last to first.
  // What the registry holds points to code of this library, and calling it after the unload would
  // run into memory that is gone.
  ~Registro() {
    zq::ClassRegistry::instance().SetModuleFactory({});
    for (auto it = std::rbegin(kRegistradas); it != std::rend(kRegistradas); ++it)
      zq::ClassRegistry::instance().UnRegisterClass(QString::fromLatin1(*it));
  }
};
// Its constructor and destructor are the load and unload steps. kRegistradas is made of constants,
// so it is ready before this object is constructed.
const Registro kRegistro;

}  // namespace

extern "C" {

// The rows stay in the library's own static storage: the caller must not free them and may use
// them just while the library is loaded. A null count is accepted, and then the number of rows is
// not reported.
const TZQClasseCatalogo* ZQPkgCadastros_Catalogo(int* count) {
  if (count) *count = int(std::size(kCatalogo));
  return kCatalogo;
}

const char* ZQPkgCadastros_NomeSubsistema(int subsistema) {
  // Zero, negative numbers and numbers past the table give an empty caption instead of reading
  // outside it: 6 gives "Produtos", 12 gives "".
  if (subsistema <= 0 || subsistema >= int(std::size(kSubsistemas))) return "";
  return kSubsistemas[subsistema];
}

// A name without a constructor gives null, and so does a null name, which becomes an empty QString
// and is then looked up like another. The caller has to test the result before showing it.
QWidget* ZQPkgCadastros_CriaTela(const char* classe, QWidget* owner) {
  return zq::pkg::CriaTela(QString::fromLatin1(classe), owner);
}
}

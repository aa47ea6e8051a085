#include "uModeloFormMateriais.h"

#include "forms/ZQDialogs.h"
#include "data/ZQIntList.h"
#include "data/ZQSql.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>

namespace {

// ---- Movement headers -----------------------------------------------------------------
const QString kInsereMovimento = QStringLiteral(
    "  INSERT INTO ESTMOVICONTROL (\n"
    "    NUMERO,DESCRICAO,DATAOPERACAO,TIPO_OPERACAO,USUARIO,REG_CONFIRMADO)\n"
    "  VALUES (%d,%s,%s,%s,%d,'F');");
const QString kTipoDoMovimento = QStringLiteral("SELECT TIPO_OPERACAO FROM ESTMOVICONTROL WHERE NUMERO = %d");
const QString kUsuarioDoMovimento = QStringLiteral("SELECT USUARIO FROM ESTMOVICONTROL WHERE NUMERO = %d");

// ---- Posting and reversal ---------------------------------------------------------------
const QString kItensPostagem = QStringLiteral(
    "SELECT PRODUTO,SUB_ESTOQUE_ORIGEN,  SUB_ESTOQUE_DESTINO,DATA_MOVIMENTO,TIPO_OPERACAO,COMPETENCIA_ANO,"
    "COMPETENCIA_MES  FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d ORDER BY CODIGO");
const QString kTipoNota = QStringLiteral("SELECT ENTRADA_DEVOLUCAO_SAIDA FROM ESTENTRADANF WHERE CONTROL = %d");
const QString kPedidoVinculado = QStringLiteral(
    "SELECT CONTROL FROM ESTENTRADANF WHERE CONTROL = (SELECT CONTROL_NOTA FROM ESTPEDIDOEXTERNO WHERE CONTROL = %d)");
const QString kProdutoAtivo = QStringLiteral("SELECT FL_ATIVO FROM PRODUTOS WHERE CODIGO = %d");
const QString kSubestoqueAtivo = QStringLiteral("SELECT FL_ATIVO FROM ESTSUBESTOQUE WHERE CODIGO = %d");
const QString kProdutoExiste = QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = %d");
const QString kSubestoqueExiste = QStringLiteral("SELECT COUNT(*) FROM ESTSUBESTOQUE WHERE CODIGO = %d");
const QString kSubestoqueZerado =
    QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE CODPRODUTO = %d AND QUANTIDADE > 0");
const QString kUnidadeDoProduto = QStringLiteral("SELECT UNIDADE FROM PRODUTOS WHERE CODIGO = %d");
const QString kUnidadeFracionavel =
    QStringLiteral("SELECT COUNT(*) FROM ESTUNIDADE WHERE SIGLA = :SIGLA AND ACEITA_FRACAO = 'T'");
const QString kTransferencia = QStringLiteral("SELECT CONTROL_ENTRADA, CONTROL_SAIDA FROM ESTTRF WHERE CONTROL = %d");
const QString kExisteItemCompetencia = QStringLiteral(
    "SELECT COUNT(*) FROM ESTCOMPETENCIA_ITENS WHERE ANO = %d AND MES = %d AND CD_SUBESTOQUE = %d AND CD_PRODUTO = %d");
const QString kInsereItemCompetencia =
    QStringLiteral("INSERT INTO ESTCOMPETENCIA_ITENS(ANO,MES,CD_SUBESTOQUE,CD_PRODUTO)VALUES(%d,%d,%d,%d)");
const QString kCabecalhoReversao = QStringLiteral(
    "SELECT C.TIPO_OPERACAO,U.CODSUBESTOQUE  FROM ESTMOVICONTROL C INNER JOIN USUARIO U ON (C.USUARIO=U.COD)  "
    "WHERE  C.NUMERO = %d");
const QString kSubestoqueReversao = QStringLiteral(
    "SELECT ESTMOVIQUANTIDADE.SUB_ESTOQUE_DESTINO, ESTMOVIQUANTIDADE.SUB_ESTOQUE_ORIGEN,ESTMOVICONTROL.TIPO_OPERACAO, "
    "ESTMOVIQUANTIDADE.DATA_MOVIMENTO,ESTMOVIQUANTIDADE.CONTROL  FROM ESTMOVIQUANTIDADE  INNER JOIN ESTMOVICONTROL ON "
    "(ESTMOVIQUANTIDADE.CONTROL = ESTMOVICONTROL.NUMERO)  WHERE ESTMOVIQUANTIDADE.CONTROL = %d  GROUP BY "
    "ESTMOVIQUANTIDADE.CONTROL,  ESTMOVIQUANTIDADE.SUB_ESTOQUE_DESTINO,ESTMOVIQUANTIDADE.SUB_ESTOQUE_ORIGEN,  "
    "ESTMOVICONTROL.TIPO_OPERACAO,ESTMOVIQUANTIDADE.DATA_MOVIMENTO");
const QString kApagaTransferencia = QStringLiteral("DELETE FROM ESTTRF WHERE CONTROL = %d");
const QString kApagaMovimentos = QStringLiteral("DELETE FROM ESTMOVIMENTOS WHERE CONTROL = %d");
const QString kApagaCabecalho = QStringLiteral("DELETE FROM ESTMOVICONTROL WHERE NUMERO = %d");
const QString kCodebarTransferencia =
    QStringLiteral("UPDATE EST_LOTE_ESTOQUE_ITENS SET   CD_SUBESTOQUE=%d WHERE CD_BARCODE = %d");
const QString kApagaProdutosPedido = QStringLiteral("DELETE FROM ESTPRODUTOPEDIDOEXTERNO WHERE CONTROL = %d");
const QString kApagaPedido = QStringLiteral("DELETE FROM ESTPEDIDOEXTERNO WHERE CONTROL = %d");
const QString kApagaAdicional = QStringLiteral("DELETE FROM ESTADICIONALMOVIMENTO WHERE CONTROL = %d");
const QString kApagaProdutosSolicitacao = QStringLiteral("DELETE FROM ESTPRODUTOSOLICITACAO WHERE CONTROL = %d");
const QString kApagaSolicitacao = QStringLiteral("DELETE FROM ESTSOLICITACAO WHERE CONTROL = %d");
const QString kApagaPortaria = QStringLiteral("DELETE FROM ESTMOVIPORTARIA WHERE CONTROL = %d");
const QString kApagaItens = QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d");
const QString kCodebarDevolvido = QStringLiteral(
    "UPDATE EST_LOTE_ESTOQUE_ITENS SET   IS_UTILIZADO = 'F',CD_SUBESTOQUE=%d,CD_SUBESTOQUE_SAI=NULL, DT_SAIDA=NULL "
    "WHERE CD_BARCODE = %d");
const QString kKitDevolvido = QStringLiteral("update est_kit set fl_status='T' where cd_kit=%d");
const QString kColetaItens =
    QStringLiteral("SELECT PRODUTO,COMPETENCIA_ANO,COMPETENCIA_MES FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d");
const QString kColetaItensCodebar = QStringLiteral(
    "SELECT PRODUTO,COMPETENCIA_ANO,COMPETENCIA_MES,CD_BARCODE,COALESCE(SUB_ESTOQUE_ORIGEN,0) FROM ESTMOVIQUANTIDADE "
    "WHERE CONTROL = %d");
const QString kKitDoCodebar = QStringLiteral(
    "select first 1 k.cd_kit from est_kit k inner join est_kit_itens ki on  (k.cd_kit=ki.cd_kit) where "
    "ki.cd_barcode=%d and k.fl_status='U'");
const QString kNaoConfirmados =
    QStringLiteral("SELECT CONTROL FROM ESTMOVIQUANTIDADE WHERE REG_CONFIRMADO <> 'T' GROUP BY 1");
const QString kNotaFiscal =
    QStringLiteral("SELECT ENTRADA_DEVOLUCAO_SAIDA, FEITO_DEVOLUCAO FROM ESTENTRADANF WHERE CONTROL = %d");
const QString kItensNegativo = QStringLiteral(
    "SELECT PRODUTO, QUANTIDADE,  QUANTIDADE_DEVOLVIDA,COMPETENCIA_ANO,COMPETENCIA_MES FROM ESTMOVIQUANTIDADE  "
    "WHERE CONTROL = %d");

const QString kMsgPedidoVinculado = QStringLiteral(
    "Este pedido está vinculado a uma nota fiscal de entrada, para que você possa excluí-lo\r\n"
    "é necessário antes, excluir a nota fiscal de entrada !");
const QString kMsgNotaNaoExcluivel = QStringLiteral("Não é possível excluir esta nota fiscal");
const QString kMsgEstoqueNegativo = QStringLiteral("Esta nota não pode ser excluída, pois o estoque ficará negativo");

// ---- Competences ------------------------------------------------------------------------
const QString kAbreCompetencia = QStringLiteral("UPDATE ESTCOMPETENCIA SET FL_ATIVO = 'T' WHERE ANO = %d AND MES = %d");
const QString kNovaCompetencia = QStringLiteral("INSERT INTO ESTCOMPETENCIA (ANO,MES,FL_ATIVO) VALUES (%d,%d,'T')");
const QString kFechaCompetencia = QStringLiteral("UPDATE ESTCOMPETENCIA SET FL_ATIVO = 'F' WHERE ANO = %d AND MES = %d");
const QString kExisteCompetencia = QStringLiteral("SELECT COUNT(*) FROM ESTCOMPETENCIA WHERE ANO = %d AND MES = %d");
const QString kContaAbertas = QStringLiteral("SELECT COUNT(*) FROM ESTCOMPETENCIA WHERE FL_ATIVO = 'T'");
const QString kAbertasAntigasPrimeiro = QStringLiteral(
    "SELECT ANO, MES, ANO || MES AS ORDEM FROM ESTCOMPETENCIA WHERE FL_ATIVO = 'T' ORDER BY 1,2");
const QString kDuasAbertas = QStringLiteral(
    "SELECT FIRST 2 ANO, MES, ANO || MES AS ORDEM FROM ESTCOMPETENCIA WHERE FL_ATIVO = 'T' ORDER BY 3 DESC");
const QString kCarimbaCompetencia = QStringLiteral(
    "UPDATE ESTCOMPETENCIA SET DT_ULTIMA_MOVIMENTACAO = '%s', IS_REPROCESSADO = '%s' WHERE ANO = %d AND MES = %d");
// A competence without items has no date to stamp.
const QString kCarimbaCompetenciaVazia = QStringLiteral(
    "UPDATE ESTCOMPETENCIA SET DT_ULTIMA_MOVIMENTACAO = NULL, IS_REPROCESSADO = '%s' WHERE ANO = %d AND MES = %d");
const QString kUltimoMovimento = QStringLiteral(
    "SELECT FIRST 1 DATA_MOVIMENTO FROM ESTMOVIQUANTIDADE WHERE COMPETENCIA_ANO = %d AND COMPETENCIA_MES = %d "
    "ORDER BY 1 DESC");

// ---- Reprocessing -----------------------------------------------------------------------
const QString kReprocessaProduto = QStringLiteral("SELECT * FROM PP_EST_REPROCESSA_PRODUTO(%d, %d, %d, %d)");
const QString kMesesPosteriores = QStringLiteral(
    "SELECT ANO, MES FROM ESTPRODUTOESTOQUE WHERE (CODPRODUTO = %d) AND (CODSUBESTOQUE = %d) AND "
    "((ANO > %d) OR (ANO = %d AND MES > %d)) ORDER BY ANO, MES");
const QString kAtualizaItem =
    QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET ESTOQUE_ANTES = %s, CUSTOMEDIO_ANTES = %s WHERE (CODIGO = %d);");
const QString kContaSaldo = QStringLiteral(
    "SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE (CODPRODUTO = %d) AND (CODSUBESTOQUE = %d) AND (ANO = %d) AND "
    "(MES = %d) ");
const QString kInsereSaldo = QStringLiteral(
    "INSERT INTO ESTPRODUTOESTOQUE (CODPRODUTO,CODSUBESTOQUE,ANO,MES,QUANTIDADE,CUSTOMEDIO) VALUES "
    "(%d,%d,%d,%d,%s,%s);");
const QString kAtualizaSaldo = QStringLiteral(
    "UPDATE ESTPRODUTOESTOQUE SET QUANTIDADE = %s, CUSTOMEDIO = %s WHERE (CODPRODUTO = %d) AND (CODSUBESTOQUE = %d) "
    "AND (ANO = %d) AND (MES = %d);");
const QString kProdutosDoMes = QStringLiteral("SELECT CODIGO, NOME FROM PRODUTOS WHERE DT_CADASTRO <= '%s'");
const QString kSubestoquesDoMes = QStringLiteral("SELECT CODIGO FROM ESTSUBESTOQUE WHERE DT_CADASTRO <= '%s'");
const QString kSumariza = QStringLiteral("SELECT * FROM PP_EST_SUMARIZA_PRODUTO(%d,%d,%d,%d)");
// Wide reprocessing: one walk per product rewrites items, balance and summary in the database
// and answers the closing position; the product costs are taken from those positions.
const QString kGravaSubestoque = QStringLiteral(
    "SELECT CD_PRODUTO, QUANTIDADE, VALOR, CUSTO FROM PP_EST_GRAVA_SUBESTOQUE(%d, %d, %d, %d, %d)");
const QString kPosicoesSubestoque =
    QStringLiteral("SELECT CD_PRODUTO, QUANTIDADE, VALOR, CUSTO FROM PP_EST_POSICOES_SUBESTOQUE(%d, %d, %d)");
const QString kTodosSubestoques = QStringLiteral("SELECT CODIGO FROM ESTSUBESTOQUE");
const QString kCustosAtuais =
    QStringLiteral("SELECT CODIGO, CUSTO_UNITARIO_MEDIO FROM PRODUTOS WHERE DT_CADASTRO <= '%s'");
const QString kApagaSumario = QStringLiteral(
    "DELETE FROM SUMARIO_MOVIMENTOS_PRODUTO WHERE (CD_SUBESTOQUE = %d) AND (ANO = %d) AND (MES = %d) AND "
    "(CD_PRODUTO = %d)");
const QStringList kColunasSumario = {
    QStringLiteral("VL_ENTRADAS_ENF"), QStringLiteral("QT_ENTRADAS_ENF"), QStringLiteral("VL_ENTRADAS_ENF_DEV"),
    QStringLiteral("QT_ENTRADAS_ENF_DEV"), QStringLiteral("VL_ENTRADAS_EAC"), QStringLiteral("QT_ENTRADAS_EAC"),
    QStringLiteral("VL_ENTRADAS_ETR"), QStringLiteral("QT_ENTRADAS_ETR"), QStringLiteral("VL_SAIDAS_SPA"),
    QStringLiteral("QT_SAIDAS_SPA"), QStringLiteral("VL_SAIDAS_SPA_DEV"), QStringLiteral("QT_SAIDAS_SPA_DEV"),
    QStringLiteral("VL_SAIDAS_SCO"), QStringLiteral("QT_SAIDAS_SCO"), QStringLiteral("VL_SAIDAS_SCO_DEV"),
    QStringLiteral("QT_SAIDAS_SCO_DEV"), QStringLiteral("VL_SAIDAS_SAC"), QStringLiteral("QT_SAIDAS_SAC"),
    QStringLiteral("VL_SAIDAS_STR"), QStringLiteral("QT_SAIDAS_STR"), QStringLiteral("VL_SAIDAS_PDV"),
    QStringLiteral("QT_SAIDAS_PDV")};
const QString kItensExcluidos = QStringLiteral(
    "SELECT SEQ, TIPO_OPERACAO, CD_PRODUTO, CD_SUBESTOQUE, DT_REPROCESSAR FROM ESTMOVIQUANTIDADE_EXCLUSAO INNER JOIN "
    "ESTMOVICONTROL ON (CONTROL = NUMERO) WHERE FL_REPROCESSADO = 'F' AND CONTROL = %d");
const QString kMarcaReprocessado = QStringLiteral("UPDATE ESTMOVIQUANTIDADE_EXCLUSAO SET FL_REPROCESSADO = 'T' WHERE SEQ = %d");
const QString kItensExcluidosCodebar = QStringLiteral(
    "SELECT SEQ,LOTE,TIPO_OPERACAO,CD_PRODUTO, CD_SUBESTOQUE,DT_REPROCESSAR FROM ESTMOVIQUANTIDADE_EXCLUSAO  INNER JOIN "
    "ESTMOVICONTROL ON (CONTROL = NUMERO)  WHERE FL_REPROCESSADO = 'F' AND CONTROL = %d");
const QString kApagaLote = QStringLiteral("DELETE FROM EST_LOTE_ESTOQUE WHERE CD_PRODUTO = %d AND CONTROL = %d AND LOTE = ?");
const QString kLotesACadastrar = QStringLiteral(
    "SELECT LOTE,DT_VALIDADE,CONTROL,CD_USUARIO_FRAC  FROM PP_EST_GET_LOTES('%s','%s') WHERE STATUS = 'C' AND "
    "CD_PRODUTO = %d");
const QString kInsereLote = QStringLiteral(
    "INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, VALIDADE, STATUS, CONTROL, CD_USUARIO_FRACAO) "
    "VALUES (?, ?, ?, 'T', ?, ?)");
const QString kCodebarInconsistentes =
    QStringLiteral("select cd_barcode_atual,cd_subestoque_atual  from pp_est_codebartrfinconsistente(%d)");
const QString kCodebarAjusta = QStringLiteral("update est_lote_estoque_itens set  cd_subestoque=%d where cd_barcode=%d");

// ---- Costs and sale prices --------------------------------------------------------------
const QString kAtualizaCustoProduto = QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = %s WHERE (CODIGO = %d);");
const QString kCustoMedio = QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_PRODUTO(%d,%d,%d)");
const QString kCustoUltimaCompra = QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_ULT_COM(%d)");
const QString kProdutoReferencia = QStringLiteral("SELECT CD_PRODUTO_HOSP FROM PRODUTOS WHERE CODIGO = %d");
const QString kCustoReferencia = QStringLiteral("SELECT CUSTO FROM PP_EST_CB_GETCUSTOREF(%d,%d)");
const QString kValorTerceiro =
    QStringLiteral("SELECT VALOR FROM FAT_CONF_PRODUTO_PRECO WHERE CD_PRODUTO = %d AND CD_CONVENIO = %d");
const QString kConvenioTransacao = QStringLiteral("SELECT CODCONVENIO FROM ESTMOVIMENTOS WHERE CONTROL = %d");
const QString kPrecosDosItens = QStringLiteral(
    "SELECT FAT_CONF_PRODUTO_PRECO.VALOR,  ESTMOVIQUANTIDADE.CODIGO FROM ESTMOVIQUANTIDADE  INNER JOIN "
    "FAT_CONF_PRODUTO_PRECO ON (ESTMOVIQUANTIDADE.PRODUTO = FAT_CONF_PRODUTO_PRECO.CD_PRODUTO AND  "
    "FAT_CONF_PRODUTO_PRECO.CD_CONVENIO = %d) WHERE ESTMOVIQUANTIDADE.CONTROL = %d");
const QString kGravaPrecoItem = QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET PRECO_DE_VENDA = '%s' WHERE (CODIGO = %d)");
const QString kPrecoProdutoConvenio = QStringLiteral(
    "SELECT METODO_CALCULO,PERCENTUAL_VENDA,VALOR  FROM FAT_CONF_PRODUTO_PRECO WHERE CD_PRODUTO = %d AND "
    "CD_CONVENIO = %d");
const QString kPrecosDoProduto = QStringLiteral(
    "SELECT METODO_CALCULO,PERCENTUAL_VENDA,  VALOR,CD_CONVENIO FROM FAT_CONF_PRODUTO_PRECO  INNER JOIN CONVENIOS ON "
    "(COD = CD_CONVENIO) WHERE CD_PRODUTO = %d AND ATIVO  = 'T'");
const QString kConveniosAtivos = QStringLiteral("SELECT COD FROM CONVENIOS WHERE ATIVO = 'T'");
const QString kProdutosAtivos = QStringLiteral("SELECT CODIGO FROM VW_PRODUTOS WHERE STATUS = 'T'");

// ---- Deleted-item log and returns -------------------------------------------------------
const QString kItemDoProduto = QStringLiteral(
    "SELECT SUB_ESTOQUE_ORIGEN,SUB_ESTOQUE_DESTINO,TIPO_OPERACAO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d AND "
    "PRODUTO = %d");
const QString kDataDoItem = QStringLiteral("SELECT DATA_MOVIMENTO FROM ESTMOVIQUANTIDADE WHERE PRODUTO = %d AND CONTROL = %d");
const QString kInsereExclusao = QStringLiteral(
    "  INSERT INTO ESTMOVIQUANTIDADE_EXCLUSAO (\n"
    "    SEQ,CONTROL,CD_PRODUTO,CD_LOG,CD_SUBESTOQUE,DT_REPROCESSAR,FL_REPROCESSADO)\n"
    "  VALUES (%d,%d,%d,%d,%d,'%s','F')");
const QString kInsereExclusaoCodebar = QStringLiteral(
    "  INSERT INTO ESTMOVIQUANTIDADE_EXCLUSAO (\n"
    "    SEQ,CONTROL,CD_PRODUTO,CD_LOG,CD_SUBESTOQUE,DT_REPROCESSAR,FL_REPROCESSADO,LOTE)\n"
    "  VALUES (%d,%d,%d,%d,%d,'%s','F',?)");
const QString kApagaItem = QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE WHERE CODIGO = %d");
const QString kApagaExclusoes = QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %d");
const QString kInsereDevolucao = QStringLiteral(
    "  INSERT INTO EST_DEVOLUCOES_MOVIMENTOS (\n"
    "    ID,CD_ITEM,DT_DEVOLUCAO,QT_DEVOLVIDA,CD_LOG)\n"
    "  VALUES (%d,%d,'%s',%s,%d);");
const QString kTotalDevolvido = QStringLiteral(
    "SELECT SUM(QT_DEVOLVIDA) FROM EST_DEVOLUCOES_MOVIMENTOS WHERE CD_ITEM = %d AND REG_CONFIRMADO = 'T'");
const QString kCompetenciaDoItem =
    QStringLiteral("SELECT PRODUTO, COMPETENCIA_MES, COMPETENCIA_ANO FROM ESTMOVIQUANTIDADE WHERE CODIGO = %d");
const QString kAtualizaDevolvida = QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE_DEVOLVIDA = %s WHERE CODIGO = %d");
const QString kDevolvidaCodebar = QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE_DEVOLVIDA = 1 WHERE CODIGO = %d");

// Products a wide reprocessing hands to the database in one call, between which the screen is
// kept responsive and the gauge advanced.
constexpr qsizetype kProdutosPorChamada = 500;

QString sql(double v) { return TZQBaseServices::FormataValorSQL(v); }

int anoOuData(int ano, const QDate& data) { return ano != 0 ? ano : data.year(); }
int mesOuData(int mes, const QDate& data) { return mes != 0 ? mes : data.month(); }

// Adds the text's lines to the list, one statement each.
void acrescentaLinhas(QStringList& lista, const QString& texto) {
  for (const QString& linha : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!linha.trimmed().isEmpty()) lista << linha;
}

}  // namespace

// A wide reprocessing of one competence. Each sub-stock runs in a transaction of its own: a
// failure undoes only the sub-stock it happened in and stops the work.
struct TfrmModeloFormMateriais::TLoteReprocesso {
  int ano = 0, mes = 0;
  QList<int> produtos;  // registered by the first day of the competence, in code order
  // Closing positions by sub-stock and product: of the sub-stocks reprocessed, then of the
  // others the product costs need.
  QHash<int, QHash<int, TPosicaoProduto>> fechamentos;
  bool reprocessou = false;  // some sub-stock was reprocessed
};

TfrmModeloFormMateriais::TfrmModeloFormMateriais(QWidget* AOwner) : TfrmModeloMdiChild(AOwner) {
  FormCreate(this);
}

TfrmModeloFormMateriais::~TfrmModeloFormMateriais() = default;

void TfrmModeloFormMateriais::FormCreate(QObject*) {
  AbreCompetencia();
  FInfoMateriais = GloGetConfZQMateriais();
}

void TfrmModeloFormMateriais::Informa(const QString& Texto) { zq::MsgInformation(Texto, this); }

bool TfrmModeloFormMateriais::controlaCodigoBarras() { return GloGetConfZQMateriais().ControlaCodigoBarras; }

bool TfrmModeloFormMateriais::executaLista(QStringList& lista) {
  const bool ok = ExecQuery(lista, 200);
  lista.clear();
  return ok;
}

// ---------------------------------------------------------------------------------------
// Operation types and movement headers

TStrOperacao TfrmModeloFormMateriais::GetTPOperacao(TOperacao Operacao, const TStrOperacao& Atual) const {
  const int i = static_cast<int>(Operacao);
  if (i < 0 || i >= kTOperacaoCount) return Atual;
  return EstCatalogoOperacoes()[static_cast<size_t>(i)];
}

TOperacao TfrmModeloFormMateriais::GetTPOperacao(const QString& Codigo) const { return estGetTpOperacao(Codigo); }

bool TfrmModeloFormMateriais::IsEntrada(TOperacao Operacao) const { return Operacao >= opETR && Operacao <= opEMP; }
bool TfrmModeloFormMateriais::IsSaida(TOperacao Operacao) const { return Operacao >= opSPA && Operacao <= opSAD; }
bool TfrmModeloFormMateriais::IsTransferenciaInterna(TOperacao Operacao) const { return Operacao == opTRF; }
bool TfrmModeloFormMateriais::IsRequisicao(TOperacao Operacao) const { return Operacao >= opRPA && Operacao <= opRCO; }

bool TfrmModeloFormMateriais::IsEntrada(const QString& Operacao) const {
  return IsEntrada(GetTPOperacao(Operacao.toUpper().trimmed()));
}
bool TfrmModeloFormMateriais::IsSaida(const QString& Operacao) const {
  return IsSaida(GetTPOperacao(Operacao.toUpper().trimmed()));
}
bool TfrmModeloFormMateriais::IsTransferenciaInterna(const QString& Operacao) const {
  return IsTransferenciaInterna(GetTPOperacao(Operacao.toUpper().trimmed()));
}
bool TfrmModeloFormMateriais::IsRequisicao(const QString& Operacao) const {
  return IsRequisicao(GetTPOperacao(Operacao.toUpper().trimmed()));
}

int TfrmModeloFormMateriais::GeraProximoControl() {
  return GeraProximoRegistro(QStringLiteral("GEN_ESTMOVICONTROL_ID"), 1);
}

int TfrmModeloFormMateriais::EstGetNovoMovimentoByOperacao(TOperacao Operacao) {
  const TStrOperacao str = GetTPOperacao(Operacao);
  if (str.Codigo.isEmpty()) return 0;
  const int numero = GeraProximoControl();
  const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
  ExecQuery(kInsereMovimento,
            {numero, QuotedStr(str.Descricao), QuotedStr(agora), QuotedStr(str.Codigo), GetUserConnected()});
  return numero;
}

TOperacao TfrmModeloFormMateriais::GetOperacaoDoControl(int Control) {
  return GetTPOperacao(ResultValue(kTipoDoMovimento, {Control}, QMetaType::QString).toString());
}

int TfrmModeloFormMateriais::GetUsuarioDoControl(int Control) {
  return ResultValue(kUsuarioDoMovimento, {Control}, QMetaType::Int).toInt();
}

int TfrmModeloFormMateriais::getAcertoEstoque(int Control, TOperacaoEfetuada Operacao) {
  return estGetAcertoEstoque(*this, Control, Operacao);
}
int TfrmModeloFormMateriais::getAcertoEstoqueItens(int Control, int Produto) {
  return estGetAcertoEstoqueItens(*this, Control, Produto);
}
QList<int> TfrmModeloFormMateriais::getAcertoEstoqueItensList(int Control) {
  return estGetAcertoEstoqueItensList(*this, Control);
}

// ---------------------------------------------------------------------------------------
// Posting and reversal

bool TfrmModeloFormMateriais::GravaNoEstoque(int Control) {
  const bool devolucao = IsNotaDevolucao(Control);
  QStringList lista;
  bool ok = true;
  TOperacao operacao = opDesconhecida;
  {
    auto itens = createSimpleDS(kItensPostagem, {Control});
    int ano = 0, mes = 0, subestoque = 0;
    if (!itens->IsEmpty()) {
      itens->First();
      const QDate dataMovimento = itens->FieldByName(QStringLiteral("DATA_MOVIMENTO"))->AsDate();
      mes = mesOuData(itens->FieldByName(QStringLiteral("COMPETENCIA_MES"))->AsInteger(), dataMovimento);
      ano = anoOuData(itens->FieldByName(QStringLiteral("COMPETENCIA_ANO"))->AsInteger(), dataMovimento);
      operacao = GetTPOperacao(itens->FieldByName(QStringLiteral("TIPO_OPERACAO"))->AsString());
      subestoque = (IsEntrada(operacao) && !devolucao)
                       ? itens->FieldByName(QStringLiteral("SUB_ESTOQUE_DESTINO"))->AsInteger()
                       : itens->FieldByName(QStringLiteral("SUB_ESTOQUE_ORIGEN"))->AsInteger();
    }
    const bool entrada = IsEntrada(operacao);
    const bool comCusto = entrada && !devolucao;
    // Every item shares the competence and sub-stock: a product is rebuilt once per posting.
    QSet<int> reprocessados;
    for (itens->First(); !itens->Eof(); itens->Next()) {
      const int produto = itens->FieldByName(QStringLiteral("PRODUTO"))->AsInteger();
      if (controlaCodigoBarras()) {
        lista << AtualizaPrecoUnitarioMedioDoProduto(produto, ano, mes);
      } else if ((entrada || IsSaida(operacao)) && !reprocessados.contains(produto)) {
        reprocessados.insert(produto);
        ok = ReprocessaEstoque(produto, subestoque, ano, mes, comCusto, comCusto) && ok;
        ItemAlteradoCompetencia(subestoque, ano, mes, produto);
      }
    }
  }
  if (!controlaCodigoBarras()) {
    ok = ReprocessaItensExcluidos(Control) && ok;
    if (operacao >= opSPA && operacao <= opSCO) ok = GravaPrecoDeVendaEstmoviquantidade(Control) && ok;
  } else {
    ok = ReprocessaItensCodebarExcluidos(Control) && ok;
  }
  if (!lista.isEmpty()) ok = executaLista(lista) && ok;
  return ok;
}

namespace {
// What a reversal gathers from the movement's items.
struct TColeta {
  TZQIntList produtos, anos, meses, origens, kits;
  QList<int> codebars;
  TColeta() {
    for (TZQIntList* l : {&produtos, &anos, &meses, &origens, &kits}) l->SetSorted(true);
  }
};
}  // namespace

bool TfrmModeloFormMateriais::ExcluiDoEstoque(int Control) {
  ExcluiItemsExcluidos(Control);
  QString codigo;
  int subestoqueUsuario = 0;
  {
    auto cabecalho = createSimpleDS(kCabecalhoReversao, {Control});
    if (cabecalho->IsEmpty()) return false;
    codigo = cabecalho->Fields(0)->AsString().toUpper().trimmed();
    subestoqueUsuario = cabecalho->Fields(1)->AsInteger();
  }
  const TOperacao operacao = GetTPOperacao(codigo);
  const bool entrada = IsEntrada(operacao);
  const bool movimenta = entrada || IsSaida(operacao);
  const bool codigoBarras = controlaCodigoBarras();

  int subestoque = subestoqueUsuario;
  if (movimenta) {
    auto ds = createSimpleDS(kSubestoqueReversao, {Control});
    subestoque = 0;
    if (!ds->IsEmpty())
      subestoque = (entrada && !IsNotaDevolucao(Control)) ? ds->Fields(0)->AsInteger() : ds->Fields(1)->AsInteger();
  }

  TColeta coleta;
  auto coletaItens = [&] {
    auto ds = createSimpleDS(codigoBarras ? kColetaItensCodebar : kColetaItens, {Control});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      coleta.produtos.Add(ds->Fields(0)->AsInteger());
      coleta.anos.Add(ds->Fields(1)->AsInteger());
      coleta.meses.Add(ds->Fields(2)->AsInteger());
      if (!codigoBarras) continue;
      const int codebar = ds->Fields(3)->AsInteger();
      coleta.origens.Add(ds->Fields(4)->AsInteger());
      if (codebar <= 0) continue;
      coleta.codebars << codebar;
      const int kit = ResultValue(kKitDoCodebar, {codebar}, QMetaType::Int).toInt();
      if (kit > 0) coleta.kits.Add(kit);
    }
  };

  // The deletes and the rebuild of the balances stand or fall together.
  zq::sql::Transacao transacao(Connection());
  QStringList lista;
  bool excluido = false;
  bool reprocessa = movimenta;
  switch (operacao) {
    case opTRF: {
      coletaItens();
      int entradaTrf = -1, saidaTrf = -1;
      GetControlsDaTransfInterna(Control, entradaTrf, saidaTrf);
      lista << Format(kApagaTransferencia, {Control}) << Format(kApagaMovimentos, {Control})
            << Format(kApagaCabecalho, {Control});
      if (codigoBarras)
        for (int origem : coleta.origens.Items())
          for (int codebar : coleta.codebars) lista << Format(kCodebarTransferencia, {origem, codebar});
      // A half of the transfer that no longer exists has nothing left to reverse.
      auto reverteMetade = [this](int control) {
        const TZQVerificacao r = ResultIsEmpty(kCabecalhoReversao, {control});
        return !r.Falhou() && (r.SemLinhas() || ExcluiDoEstoque(control));
      };
      excluido = executaLista(lista) && reverteMetade(entradaTrf) && reverteMetade(saidaTrf);
      reprocessa = false;
      break;
    }
    case opPDI:
      if (PedidoVinculadoAUmaNFE(Control)) {
        Informa(kMsgPedidoVinculado);
        return false;
      }
      lista << Format(kApagaProdutosPedido, {Control}) << Format(kApagaPedido, {Control})
            << Format(kApagaCabecalho, {Control});
      excluido = executaLista(lista);
      reprocessa = false;
      break;
    case opRPA:
    case opRSE:
    case opRCO:
      lista << Format(kApagaAdicional, {Control}) << Format(kApagaProdutosSolicitacao, {Control})
            << Format(kApagaSolicitacao, {Control}) << Format(kApagaCabecalho, {Control});
      excluido = executaLista(lista);
      reprocessa = false;
      break;
    case opENF:
      coletaItens();
      if (!PossoExcluirEstaNFE(Control)) {
        Informa(kMsgNotaNaoExcluivel);
      } else if (EstoqueVaiFicarNegativo(Control)) {
        Informa(kMsgEstoqueNegativo);
      } else {
        lista << Format(kApagaCabecalho, {Control});
        excluido = executaLista(lista);
      }
      break;
    default:  // every other operation, unknown codes included
      coletaItens();
      lista << Format(kApagaPortaria, {Control}) << Format(kApagaItens, {Control}) << Format(kApagaMovimentos, {Control})
            << Format(kApagaCabecalho, {Control});
      if (codigoBarras) {
        for (int origem : coleta.origens.Items())
          for (int codebar : coleta.codebars) lista << Format(kCodebarDevolvido, {origem, codebar});
        for (int kit : coleta.kits.Items()) lista << Format(kKitDevolvido, {kit});
      }
      excluido = executaLista(lista);
      break;
  }
  if (!excluido) return false;
  if (reprocessa)
    for (int ano : coleta.anos.Items())
      for (int mes : coleta.meses.Items())
        for (int produto : coleta.produtos.Items())
          if (!ReprocessaEstoque(produto, subestoque, ano, mes, entrada, entrada)) return false;
  return transacao.Commit(&FLastError);
}

int TfrmModeloFormMateriais::ExcluiDoEstoqueRegistrosNaoConfirmados() {
  QList<int> controles;
  {
    auto ds = createSimpleDS(kNaoConfirmados);
    for (ds->First(); !ds->Eof(); ds->Next()) controles << ds->Fields(0)->AsInteger();
  }
  int excluidos = 0;
  for (int control : controles)
    if (ExcluiDoEstoque(control)) ++excluidos;
  return excluidos;
}

bool TfrmModeloFormMateriais::EstoqueVaiFicarNegativo(int Control) {
  if (controlaCodigoBarras()) return false;
  auto ds = createSimpleDS(kItensNegativo, {Control});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const int produto = ds->FieldByName(QStringLiteral("PRODUTO"))->AsInteger();
    const double quantidade = ds->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat() -
                              ds->FieldByName(QStringLiteral("QUANTIDADE_DEVOLVIDA"))->AsFloat();
    const QDate inicio = QDate::fromString(Format(QStringLiteral("01/%d/%d"),
                                                  {ds->FieldByName(QStringLiteral("COMPETENCIA_MES"))->AsInteger(),
                                                   ds->FieldByName(QStringLiteral("COMPETENCIA_ANO"))->AsInteger()}),
                                           QStringLiteral("dd/M/yyyy"));
    if (GetPosicaoProdutoSubEstoque(produto, inicio).Quantidade - quantidade < 0) return true;
  }
  return false;
}

bool TfrmModeloFormMateriais::PossoExcluirEstaNFE(int Control) {
  auto ds = createSimpleDS(kNotaFiscal, {Control});
  if (ds->IsEmpty()) return true;
  const QString tipo = ds->Fields(0)->AsString().toUpper().trimmed();
  const QString feitoDevolucao = ds->Fields(1)->AsString().toUpper().trimmed();
  return tipo == QLatin1String("E") && feitoDevolucao != QLatin1String("T");
}

// A link that could not be checked counts as a link: the caller refuses what it guards.
bool TfrmModeloFormMateriais::PedidoVinculadoAUmaNFE(int Control) { return !ResultIsEmpty(kPedidoVinculado, {Control}).SemLinhas(); }

bool TfrmModeloFormMateriais::IsNotaDevolucao(int Control) {
  return ResultValue(kTipoNota, {Control}, QMetaType::QString).toString().toUpper().trimmed() == QLatin1String("D");
}

bool TfrmModeloFormMateriais::ItemAlteradoCompetencia(int SubEstoque, int Ano, int Mes, int Produto) {
  if (ResultValue(kExisteItemCompetencia, {Ano, Mes, SubEstoque, Produto}, QMetaType::Int).toInt() > 0) return false;
  return ExecQuery(kInsereItemCompetencia, {Ano, Mes, SubEstoque, Produto});
}

void TfrmModeloFormMateriais::GetControlsDaTransfInterna(int Control, int& ControlEntrada, int& ControlSaida) {
  ControlEntrada = -1;
  ControlSaida = -1;
  auto ds = createSimpleDS(kTransferencia, {Control});
  if (ds->IsEmpty()) return;
  ControlEntrada = ds->Fields(0)->AsInteger();
  ControlSaida = ds->Fields(1)->AsInteger();
}

void TfrmModeloFormMateriais::GetControlsOfTransfInterna(int Control, int& ControlEntrada, int& ControlSaida) {
  auto ds = createSimpleDS(kTransferencia, {Control});
  ControlEntrada = ds->IsEmpty() ? 0 : ds->Fields(0)->AsInteger();
  ControlSaida = ds->IsEmpty() ? 0 : ds->Fields(1)->AsInteger();
}

bool TfrmModeloFormMateriais::isProdutoAtivo(int Produto) {
  return ResultValue(kProdutoAtivo, {Produto}, QMetaType::QString).toString().trimmed() != QLatin1String("F");
}

bool TfrmModeloFormMateriais::isSubestoqueAtivo(int SubEstoque) {
  return ResultValue(kSubestoqueAtivo, {SubEstoque}, QMetaType::QString).toString().trimmed() != QLatin1String("F");
}

bool TfrmModeloFormMateriais::isSubestoqueZerado(int Produto) {
  return ResultValue(kSubestoqueZerado, {Produto}, QMetaType::Int).toInt() == 0;
}

bool TfrmModeloFormMateriais::QuantidadeValidaParaUnidadeMedida(int Produto, double Quantidade) {
  const QString unidade = ResultValue(kUnidadeDoProduto, {Produto}, QMetaType::QString).toString().trimmed().toUpper();
  if (unidade.isEmpty()) return false;
  zq::sql::Linhas linhas;
  QString erro;
  const bool fraciona = zq::sql::Selecionar(Connection(), kUnidadeFracionavel, {{QStringLiteral(":SIGLA"), unidade}},
                                            &linhas, &erro) &&
                        !linhas.rows.isEmpty() && linhas.rows[0].value(0).toInt() > 0;
  return fraciona || Quantidade == std::trunc(Quantidade);
}

// ---------------------------------------------------------------------------------------
// Competences

void TfrmModeloFormMateriais::AbreCompetencia(int Ano, int Mes) {
  if (!ExisteCompetencia(Ano, Mes)) AbrirNovaCompetencia(Ano, Mes);
  ExecQuery(kAbreCompetencia, {Ano, Mes});
  ChecaNumeroDeCompetenciasAbertas();
}

void TfrmModeloFormMateriais::AbreCompetencia() {
  const QDate hoje = QDate::currentDate();
  AbreCompetencia(hoje.year(), hoje.month());
}

bool TfrmModeloFormMateriais::AbrirNovaCompetencia(int Ano, int Mes) { return ExecQuery(kNovaCompetencia, {Ano, Mes}); }

bool TfrmModeloFormMateriais::FechaCompetencia(int Ano, int Mes) { return ExecQuery(kFechaCompetencia, {Ano, Mes}); }

bool TfrmModeloFormMateriais::FechaCompetencia() {
  const QDate hoje = QDate::currentDate();
  return FechaCompetencia(hoje.year(), hoje.month());
}

bool TfrmModeloFormMateriais::ExisteCompetencia(int Ano, int Mes) {
  return ResultValue(kExisteCompetencia, {Ano, Mes}, QMetaType::Int).toInt() > 0;
}

int TfrmModeloFormMateriais::CountCompetenciasAbertas() {
  return ResultValue(kContaAbertas, {}, QMetaType::Int).toInt();
}

void TfrmModeloFormMateriais::ChecaNumeroDeCompetenciasAbertas() {
  auto ds = createSimpleDS(kAbertasAntigasPrimeiro);
  for (ds->First(); !ds->Eof() && CountCompetenciasAbertas() > 2; ds->Next())
    FechaCompetencia(ds->Fields(0)->AsInteger(), ds->Fields(1)->AsInteger());
}

TCompetenciasAbertas TfrmModeloFormMateriais::GetCompetenciasAbertas() {
  ChecaNumeroDeCompetenciasAbertas();
  TCompetenciasAbertas c;
  auto ds = createSimpleDS(kDuasAbertas);
  auto periodo = [&](QDate& inicio, QDate& fim) {
    inicio = QDate(ds->Fields(0)->AsInteger(), ds->Fields(1)->AsInteger(), 1);
    fim = inicio.isValid() ? QDate(inicio.year(), inicio.month(), inicio.daysInMonth()) : QDate();
  };
  if (ds->IsEmpty()) return c;
  ds->First();
  periodo(c.Inicio1, c.Fim1);
  ds->Next();
  if (ds->Eof()) {
    c.Inicio2 = c.Inicio1;
    c.Fim2 = c.Fim1;
  } else {
    periodo(c.Inicio2, c.Fim2);
  }
  return c;
}

bool TfrmModeloFormMateriais::DataValidaParaOLancamento(const QDateTime& Data) {
  const QDate d = Data.date();
  const TCompetenciasAbertas c = GetCompetenciasAbertas();
  if (!d.isValid() || !c.Inicio1.isValid()) return false;
  return (d >= c.Inicio1 && d <= c.Fim1) || (d >= c.Inicio2 && d <= c.Fim2);
}

bool TfrmModeloFormMateriais::SetaDadosCompetencia(int Ano, int Mes, bool Reprocessado) {
  const QDate ultimo = GetDTUltimoMovimentoCompetencia(Mes, Ano);
  const QString flag = IfThen(Reprocessado, QStringLiteral("T"), QStringLiteral("F"));
  if (!ultimo.isValid()) return ExecQuery(kCarimbaCompetenciaVazia, {flag, Ano, Mes});
  return ExecQuery(kCarimbaCompetencia, {FormatDateDB(ultimo), flag, Ano, Mes});
}

QDate TfrmModeloFormMateriais::GetDTUltimoMovimentoCompetencia(int Mes, int Ano) {
  return ResultValue(kUltimoMovimento, {Ano, Mes}, QMetaType::QDate).toDate();
}

// ---------------------------------------------------------------------------------------
// Reprocessing

bool TfrmModeloFormMateriais::ReprocessaEstoque(int Produto, int SubEstoque, int Ano, int Mes, bool AtualizaCusto,
                                                bool AtualizaVenda, const QString&) {
  if (controlaCodigoBarras()) return true;
  if (ResultValue(kProdutoExiste, {Produto}, QMetaType::Int).toInt() == 0 ||
      ResultValue(kSubestoqueExiste, {SubEstoque}, QMetaType::Int).toInt() == 0)
    return false;
  // Each month opens from the stored balance before it, so the later months that have one
  // are rebuilt after this one, oldest first.
  zq::sql::Transacao transacao(Connection());
  if (!reprocessaProduto(Produto, SubEstoque, Ano, Mes, AtualizaCusto, AtualizaVenda)) return false;
  zq::sql::Linhas posteriores;
  if (!seleciona(kMesesPosteriores, {Produto, SubEstoque, Ano, Ano, Mes}, posteriores)) return false;
  for (const QVariantList& r : posteriores.rows)
    if (!reprocessaProduto(Produto, SubEstoque, r[0].toInt(), r[1].toInt(), AtualizaCusto, AtualizaVenda)) return false;
  return transacao.Commit(&FLastError);
}

bool TfrmModeloFormMateriais::seleciona(const QString& fmt, const QVariantList& args, zq::sql::Linhas& linhas) {
  QString erro;
  const QString comando = Format(fmt, args, &erro);
  if (erro.isEmpty() && zq::sql::Selecionar(Connection(), comando, {}, &linhas, &erro)) return true;
  FLastError = erro;
  return false;
}

QString TfrmModeloFormMateriais::atualizacaoDoItem(const QVariant& codigo, const QVariant& quantidade,
                                                  const QVariant& custo) const {
  return Format(kAtualizaItem, {sql(quantidade.toDouble()), sql(custo.toDouble()), codigo.toInt()});
}

bool TfrmModeloFormMateriais::reprocessaProduto(int produto, int subestoque, int ano, int mes, bool custo,
                                                bool venda) {
  QStringList lista;
  zq::sql::Linhas itens;
  if (!seleciona(kReprocessaProduto, {produto, subestoque, mes, ano}, itens)) return false;
  const int codigo = itens.record.indexOf(QStringLiteral("CODIGO"));
  const int quantidade = itens.record.indexOf(QStringLiteral("QUANTIDADE"));
  const int custoAntes = itens.record.indexOf(QStringLiteral("CUSTO"));
  for (const QVariantList& r : itens.rows) lista << atualizacaoDoItem(r[codigo], r[quantidade], r[custoAntes]);
  bool ok = executaLista(lista);

  lista << AtualizaEstoque(produto, subestoque, mes, ano);
  if (custo) lista << AtualizaPrecoUnitarioMedioDoProduto(produto, ano, mes);
  if (venda) acrescentaLinhas(lista, AjustaValorVendaProduto(produto, ano, mes, false));

  ok = SumarizaMovimento(subestoque, produto, ano, mes) && ok;
  SetaDadosCompetencia(ano, mes, false);
  return executaLista(lista) && ok;
}

bool TfrmModeloFormMateriais::iniciaLote(TLoteReprocesso& lote, int ano, int mes) {
  lote.ano = ano;
  lote.mes = mes;
  auto produtos = createSimpleDS(kProdutosDoMes, {FormatDateDB(QDate(ano, mes, 1))});
  if (!produtos->Active()) return false;
  for (produtos->First(); !produtos->Eof(); produtos->Next()) lote.produtos << produtos->Fields(0)->AsInteger();
  std::sort(lote.produtos.begin(), lote.produtos.end());
  return true;
}

bool TfrmModeloFormMateriais::reprocessaSubestoque(TLoteReprocesso& lote, int subestoque, QProgressBar* gauge) {
  if (ResultValue(kSubestoqueExiste, {subestoque}, QMetaType::Int).toInt() == 0) return false;
  if (gauge) {
    gauge->setMinimum(1);
    gauge->setMaximum(std::max(1, static_cast<int>(lote.produtos.size())));
    gauge->setValue(gauge->minimum());
  }
  QHash<int, TPosicaoProduto> fechamento;
  zq::sql::Transacao t(Connection());
  for (qsizetype i = 0; i < lote.produtos.size(); i += kProdutosPorChamada) {
    const qsizetype fim = std::min(i + kProdutosPorChamada, lote.produtos.size());
    zq::sql::Linhas l;
    if (!seleciona(kGravaSubestoque, {subestoque, lote.mes, lote.ano, lote.produtos[i], lote.produtos[fim - 1]}, l))
      return false;
    for (const QVariantList& r : l.rows)
      fechamento.insert(r[0].toInt(), TPosicaoProduto{r[1].toDouble(), r[2].toDouble(), r[3].toDouble()});
    // The sub-stock's transaction is open: the window repaints, but nothing the user does may
    // run now and join it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (gauge) {
      gauge->setValue(static_cast<int>(fim));
      gauge->repaint();
    }
  }
  if (!t.Commit(&FLastError)) return false;
  lote.fechamentos.insert(subestoque, fechamento);
  lote.reprocessou = lote.reprocessou || !lote.produtos.isEmpty();
  return true;
}

bool TfrmModeloFormMateriais::gravaCustos(TLoteReprocesso& lote) {
  QStringList lista;
  if (GetEmpresaInfo().CustoReferencia) {
    for (int produto : lote.produtos) lista << AtualizaPrecoUnitarioMedioDoProduto(produto, lote.ano, lote.mes);
    return executaLista(lista);
  }
  // GetPrecoUnitarioMedioDoProduto for every product at once: the value over the quantity of
  // the sub-stocks with a positive balance, summed in the order PP_EST_CALC_CUSTO_PRODUTO
  // takes them; the product's current cost when there is none.
  QList<int> subestoques;
  {
    auto ds = createSimpleDS(kTodosSubestoques);
    if (!ds->Active()) return false;
    for (ds->First(); !ds->Eof(); ds->Next()) subestoques << ds->Fields(0)->AsInteger();
  }
  QHash<int, std::pair<double, double>> totais;  // product -> quantity, value
  for (int subestoque : subestoques) {
    auto it = lote.fechamentos.find(subestoque);
    if (it == lote.fechamentos.end()) {
      zq::sql::Linhas l;
      if (!seleciona(kPosicoesSubestoque, {subestoque, lote.ano, lote.mes}, l)) return false;
      QHash<int, TPosicaoProduto> posicoes;
      for (const QVariantList& r : l.rows)
        posicoes.insert(r[0].toInt(), TPosicaoProduto{r[1].toDouble(), r[2].toDouble(), r[3].toDouble()});
      it = lote.fechamentos.insert(subestoque, posicoes);
    }
    for (auto p = it->cbegin(); p != it->cend(); ++p) {
      if (!(p->Quantidade > 0)) continue;
      auto& total = totais[p.key()];
      total.first += p->Quantidade;
      total.second += p->ValorTotal;
    }
  }
  zq::sql::Linhas atuais;
  if (!seleciona(kCustosAtuais, {FormatDateDB(QDate(lote.ano, lote.mes, 1))}, atuais)) return false;
  QHash<int, double> custoAtual;
  for (const QVariantList& r : atuais.rows) custoAtual.insert(r[0].toInt(), r[1].toDouble());
  for (int produto : lote.produtos) {
    const auto total = totais.value(produto, {0.0, 0.0});
    const double custo = total.first > 0 ? total.second / total.first : custoAtual.value(produto);
    lista << Format(kAtualizaCustoProduto, {sql(ArredondaValor(custo, 2)), produto});
  }
  return executaLista(lista);
}

bool TfrmModeloFormMateriais::terminaLote(TLoteReprocesso& lote, bool ok) {
  if (ok && lote.reprocessou) ok = gravaCustos(lote);
  const QString erro = FLastError;
  if (lote.reprocessou) SetaDadosCompetencia(lote.ano, lote.mes, false);
  if (!ok) FLastError = erro;
  return ok;
}

bool TfrmModeloFormMateriais::ReprocessaEstoque(int SubEstoque, int Ano, int Mes, QProgressBar* GaugeProdutos,
                                                const QString&) {
  if (controlaCodigoBarras()) return true;
  TLoteReprocesso lote;
  const bool ok = iniciaLote(lote, Ano, Mes) && reprocessaSubestoque(lote, SubEstoque, GaugeProdutos);
  return terminaLote(lote, ok);
}

bool TfrmModeloFormMateriais::ReprocessaEstoque(int Ano, int Mes, QProgressBar* GaugeSubEstoques,
                                                QProgressBar* GaugeProdutos, const QString&) {
  if (controlaCodigoBarras()) return true;
  QList<int> subestoques;
  {
    auto ds = createSimpleDS(kSubestoquesDoMes, {FormatDateDB(QDate(Ano, Mes, 1))});
    for (ds->First(); !ds->Eof(); ds->Next()) subestoques << ds->Fields(0)->AsInteger();
  }
  if (GaugeSubEstoques) {
    GaugeSubEstoques->setMinimum(1);
    GaugeSubEstoques->setMaximum(std::max(1, static_cast<int>(subestoques.size())));
    GaugeSubEstoques->setValue(GaugeSubEstoques->minimum());
  }
  TLoteReprocesso lote;
  bool ok = iniciaLote(lote, Ano, Mes);
  for (int i = 0; i < subestoques.size() && ok; ++i) {
    if ((i + 1) % 10 == 0) QCoreApplication::processEvents();
    if (GaugeSubEstoques) {
      GaugeSubEstoques->setValue(GaugeSubEstoques->value() + 1);
      GaugeSubEstoques->repaint();
    }
    ok = reprocessaSubestoque(lote, subestoques[i], GaugeProdutos);
  }
  return terminaLote(lote, ok);
}

bool TfrmModeloFormMateriais::ReprocessaEstoque(int Produto, const QDate& Data) {
  if (controlaCodigoBarras() || !Data.isValid()) return true;
  QList<int> subestoques;
  {
    auto ds = createSimpleDS(kSubestoquesDoMes, {FormatDateDB(QDate(Data.year(), Data.month(), 1))});
    for (ds->First(); !ds->Eof(); ds->Next()) subestoques << ds->Fields(0)->AsInteger();
  }
  bool ok = true;
  for (int subestoque : subestoques) {
    ok = ReprocessaEstoque(Produto, subestoque, Data.year(), Data.month(), true, false) && ok;
    QCoreApplication::processEvents();
  }
  return ok;
}

QString TfrmModeloFormMateriais::AtualizaEstoque(int Produto, int SubEstoque, int Mes, int Ano) {
  const TPosicaoProduto p = GetPosicaoProdutoSubEstoque(Produto, SubEstoque, Ano, Mes);
  const bool existe = ResultValue(kContaSaldo, {Produto, SubEstoque, Ano, Mes}, QMetaType::Int).toInt() > 0;
  return textoSaldo(Produto, SubEstoque, Mes, Ano, p, existe);
}

QString TfrmModeloFormMateriais::textoSaldo(int produto, int subestoque, int mes, int ano, const TPosicaoProduto& p,
                                            bool existe) const {
  if (!existe) return Format(kInsereSaldo, {produto, subestoque, ano, mes, sql(p.Quantidade), sql(p.CustoMedio)});
  return Format(kAtualizaSaldo, {sql(p.Quantidade), sql(p.CustoMedio), produto, subestoque, ano, mes});
}

void TfrmModeloFormMateriais::textoSumario(int subestoque, int produto, const QSqlRecord& rec, const QVariantList& r,
                                           QStringList& lista) const {
  static const QString colunas = QStringLiteral("CD_SUBESTOQUE,ANO,MES,CD_PRODUTO,CD_GRUPO,") + kColunasSumario.join(',');
  const int ano = r[rec.indexOf(QStringLiteral("ANO"))].toInt(), mes = r[rec.indexOf(QStringLiteral("MES"))].toInt();
  if (lista.isEmpty()) lista << Format(kApagaSumario, {subestoque, ano, mes, produto});
  QStringList valores{QString::number(subestoque), QString::number(ano), QString::number(mes), QString::number(produto),
                      QuotedStr(r[rec.indexOf(QStringLiteral("CD_GRUPO"))].toString().trimmed())};
  for (const QString& coluna : kColunasSumario) valores << QuotedStr(sql(r[rec.indexOf(coluna)].toDouble()));
  lista << QStringLiteral("INSERT INTO SUMARIO_MOVIMENTOS_PRODUTO (%1) VALUES (%2)").arg(colunas, valores.join(','));
}

bool TfrmModeloFormMateriais::SumarizaMovimento(int SubEstoque, int Produto, int Ano, int Mes) {
  zq::sql::Linhas sumario;
  if (!seleciona(kSumariza, {Produto, SubEstoque, Mes, Ano}, sumario)) return false;
  QStringList lista;
  for (const QVariantList& r : sumario.rows) textoSumario(SubEstoque, Produto, sumario.record, r, lista);
  return executaLista(lista);
}


TPosicaoProduto TfrmModeloFormMateriais::GetPosicaoProdutoSubEstoque(int Produto, int SubEstoque, int Ano, int Mes) {
  return EstGetPosicaoProdutoSubEstoque(*this, Produto, SubEstoque, Ano, Mes);
}

TPosicaoProduto TfrmModeloFormMateriais::GetPosicaoProdutoSubEstoque(int Produto, const QDate& Data) {
  return EstGetPosicaoProdutoSubEstoque(*this, Produto, Data);
}

bool TfrmModeloFormMateriais::ReprocessaItensExcluidos(int Control) {
  QStringList lista;
  bool ok = true;
  auto ds = createSimpleDS(kItensExcluidos, {Control});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QDate dataReprocessar = ds->FieldByName(QStringLiteral("DT_REPROCESSAR"))->AsDate();
    const bool entrada = IsEntrada(GetTPOperacao(ds->FieldByName(QStringLiteral("TIPO_OPERACAO"))->AsString()));
    ok = ReprocessaEstoque(ds->FieldByName(QStringLiteral("CD_PRODUTO"))->AsInteger(),
                           ds->FieldByName(QStringLiteral("CD_SUBESTOQUE"))->AsInteger(), dataReprocessar.year(),
                           dataReprocessar.month(), entrada, entrada) &&
         ok;
    lista << Format(kMarcaReprocessado, {ds->FieldByName(QStringLiteral("SEQ"))->AsInteger()});
  }
  return executaLista(lista) && ok;
}

bool TfrmModeloFormMateriais::ReprocessaItensCodebarExcluidos(int Control) {
  bool ok = true;
  auto ds = createSimpleDS(kItensExcluidosCodebar, {Control});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QString comando = Format(kApagaLote, {ds->FieldByName(QStringLiteral("CD_PRODUTO"))->AsInteger(), Control});
    QString erro;
    ok = zq::sql::Executar(Connection(), comando, {{QString(), ds->FieldByName(QStringLiteral("LOTE"))->AsString()}},
                           &erro) &&
         ok;
    if (!erro.isEmpty()) FLastError = erro;
  }
  return ok;
}

bool TfrmModeloFormMateriais::ReprocessaLotesEstoque(int Produto) {
  if (controlaCodigoBarras()) return true;
  const QDate primeira = GetFirstDateFromTable(*this, QStringLiteral("ESTMOVIQUANTIDADE"), QStringLiteral("DATA_MOVIMENTO"));
  if (!primeira.isValid()) return true;
  const QDate ultima(QDate::currentDate().year() + 10, 1, 1);
  auto ds = createSimpleDS(kLotesACadastrar, {FormatDateTimeDB(primeira.startOfDay()),
                                              FormatDateTimeDB(ultima.startOfDay()), Produto});
  if (!ds->Active()) return false;
  const QSqlDatabase db = Connection();
  zq::sql::Transacao t(db);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QVariant validade = ds->FieldByName(QStringLiteral("DT_VALIDADE"))->Value();
    if (!zq::sql::Executar(db, kInsereLote,
                           {{QString(), Produto},
                            {QString(), ds->FieldByName(QStringLiteral("LOTE"))->AsString()},
                            {QString(), validade},
                            {QString(), ds->FieldByName(QStringLiteral("CONTROL"))->AsInteger()},
                            {QString(), ds->FieldByName(QStringLiteral("CD_USUARIO_FRAC"))->Value()}},
                           &FLastError)) {
      t.Rollback();
      return false;
    }
  }
  return t.Commit(&FLastError);
}

bool TfrmModeloFormMateriais::ajustaInconsistenciasSubestoqueCB() {
  QStringList lista;
  auto ds = createSimpleDS(kCodebarInconsistentes, {GetSubestoquePrincipal(*this)});
  if (!ds->Active()) return false;
  for (ds->First(); !ds->Eof(); ds->Next())
    lista << Format(kCodebarAjusta, {ds->Fields(1)->AsInteger(), ds->Fields(0)->AsInteger()});
  return executaLista(lista);
}

// ---------------------------------------------------------------------------------------
// Costs and sale prices

QString TfrmModeloFormMateriais::AtualizaPrecoUnitarioMedioDoProduto(int Produto, int Ano, int Mes) {
  const double custo = GetEmpresaInfo().CustoReferencia ? CBGetPrecoUnitarioMedioDoProduto(Produto)
                                                        : GetPrecoUnitarioMedioDoProduto(Produto, Ano, Mes);
  return Format(kAtualizaCustoProduto, {sql(custo), Produto});
}

double TfrmModeloFormMateriais::GetPrecoUnitarioMedioDoProduto(int Produto, int Ano, int Mes) {
  // The value as FormataValor shows it with 2 decimals.
  return ArredondaValor(ResultValue(kCustoMedio, {Produto, Ano, Mes}, QMetaType::Double).toDouble(), 2);
}

double TfrmModeloFormMateriais::CBGetPrecoUnitarioMedioDoProduto(int Produto) {
  const int referencia = ResultValue(kProdutoReferencia, {Produto}, QMetaType::Int).toInt();
  return ResultValue(kCustoReferencia, {referencia, GetEmpresaInfo().ZQCodCliente}, QMetaType::Double).toDouble();
}

double TfrmModeloFormMateriais::GetPrecoUnitarioUltimaCompraNotaFiscalDoProduto(int Produto) {
  return ArredondaValor(ResultValue(kCustoUltimaCompra, {Produto}, QMetaType::Double).toDouble(), 2);
}

double TfrmModeloFormMateriais::GetValorTerceiroProduto(int CD_PRODUTO) {
  return ResultValue(kValorTerceiro, {CD_PRODUTO, GetConvenioCobrancaTerceiro()}, QMetaType::Double).toDouble();
}

int TfrmModeloFormMateriais::GetConvenioCobrancaTerceiro() const { return FInfoMateriais.ConvenioCobrancaTerceiro; }

int TfrmModeloFormMateriais::GetConvenioTransacao(int Control) {
  return ResultValue(kConvenioTransacao, {Control}, QMetaType::Int).toInt();
}

bool TfrmModeloFormMateriais::GravaPrecoDeVendaEstmoviquantidade(int Control) {
  QStringList lista;
  auto ds = createSimpleDS(kPrecosDosItens, {GetConvenioTransacao(Control), Control});
  for (ds->First(); !ds->Eof(); ds->Next())
    lista << Format(kGravaPrecoItem, {sql(ds->Fields(0)->AsFloat()), ds->Fields(1)->AsInteger()});
  return executaLista(lista);
}

bool TfrmModeloFormMateriais::ProdutoComPreco(int CD_PRODUTO, int CD_CONVENIO) {
  return EstProdutoComPreco(*this, CD_PRODUTO, CD_CONVENIO);
}

TTipoCalculoVendaProdutoStr TfrmModeloFormMateriais::TipoCalculoVendaProduto(TTipoCalculoVendaProduto TIPO_CALCULO) {
  return EstTipoCalculoVendaProduto(TIPO_CALCULO);
}

TTipoCalculoVendaProdutoStr TfrmModeloFormMateriais::TipoCalculoVendaProduto(int TIPO_CALCULO) {
  return EstTipoCalculoVendaProduto(TIPO_CALCULO);
}

QString TfrmModeloFormMateriais::AjustaValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo,
                                                         int Ano, int Mes, double Percentual, double Valor) {
  return EstAjustaValorVendaProduto(*this, Produto, Convenio, Metodo, Ano, Mes, Percentual, Valor);
}

QString TfrmModeloFormMateriais::textoVendaProduto(int produto, int convenio, int ano, int mes, bool automatico,
                                                   const QString& metodo, double percentual, double valor) {
  if (metodo.trimmed().isEmpty()) return {};
  const TTipoCalculoVendaProdutoStr tipo = TipoCalculoVendaProduto(metodo.trimmed().toInt());
  if (tipo.Tipo == tcvPrecoFixo && !automatico) return {};
  return AjustaValorVendaProduto(produto, convenio, tipo.Tipo, ano, mes, percentual, valor);
}

QString TfrmModeloFormMateriais::AjustaValorVendaProduto(int CD_PRODUTO, int CD_CONVENIO, int ANO, int MES,
                                                         bool AtualizaValorAutomatico) {
  auto ds = createSimpleDS(kPrecoProdutoConvenio, {CD_PRODUTO, CD_CONVENIO});
  if (ds->IsEmpty() || ds->Fields(0)->IsNull()) return {};
  return textoVendaProduto(CD_PRODUTO, CD_CONVENIO, ANO, MES, AtualizaValorAutomatico, ds->Fields(0)->AsString(),
                           ds->Fields(1)->AsFloat(), ds->Fields(2)->AsFloat());
}

QString TfrmModeloFormMateriais::AjustaValorVendaProduto(int CD_PRODUTO, int ANO, int MES,
                                                         bool AtualizaValorAutomatico) {
  QStringList linhas;
  auto ds = createSimpleDS(kPrecosDoProduto, {CD_PRODUTO});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    if (ds->Fields(0)->IsNull()) continue;
    const QString texto = textoVendaProduto(CD_PRODUTO, ds->Fields(3)->AsInteger(), ANO, MES, AtualizaValorAutomatico,
                                            ds->Fields(0)->AsString(), ds->Fields(1)->AsFloat(), ds->Fields(2)->AsFloat());
    if (!texto.isEmpty()) linhas << texto;
  }
  return linhas.join(QLatin1Char('\n'));
}

QString TfrmModeloFormMateriais::AjustaValorVendaProduto(int ANO, int MES, bool AtualizaValorAutomatico) {
  QStringList linhas;
  QList<int> convenios;
  {
    auto ds = createSimpleDS(kConveniosAtivos);
    for (ds->First(); !ds->Eof(); ds->Next()) convenios << ds->Fields(0)->AsInteger();
  }
  for (int convenio : convenios) {
    auto produtos = createSimpleDS(kProdutosAtivos);
    for (produtos->First(); !produtos->Eof(); produtos->Next()) {
      const QString texto =
          AjustaValorVendaProduto(produtos->Fields(0)->AsInteger(), convenio, ANO, MES, AtualizaValorAutomatico);
      if (!texto.isEmpty()) linhas << texto;
    }
  }
  return linhas.join(QLatin1Char('\n'));
}

double TfrmModeloFormMateriais::CalcValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo,
                                                      double Percentual, int Ano, int Mes) {
  return EstCalcValorVendaProduto(*this, Produto, Convenio, Metodo, Percentual, Ano, Mes);
}

double TfrmModeloFormMateriais::CalculaVlrTotalItem(double Valor, double PercAcrescimo, double PercDesconto) const {
  const long double v = Valor;
  return static_cast<double>(v + v * PercAcrescimo / 100.0L - v * PercDesconto / 100.0L);
}

// ---------------------------------------------------------------------------------------
// Deleted-item log and returns

bool TfrmModeloFormMateriais::GeraLogExclusaoDeItens(int Control, int Produto) {
  return geraLogExclusao(Control, Produto, nullptr);
}

bool TfrmModeloFormMateriais::GeraLogExclusaoDeItensCodebar(int Control, int Produto, const QString& Lote) {
  return geraLogExclusao(Control, Produto, &Lote);
}

bool TfrmModeloFormMateriais::geraLogExclusao(int control, int produto, const QString* lote) {
  int subestoque = 0;
  {
    auto ds = createSimpleDS(kItemDoProduto, {control, produto});
    if (ds->IsEmpty()) return false;
    ds->First();
    const bool destino = IsEntrada(GetTPOperacao(ds->Fields(2)->AsString())) && !IsNotaDevolucao(control);
    subestoque = destino ? ds->Fields(1)->AsInteger() : ds->Fields(0)->AsInteger();
  }
  const QDate dataMovimento = ResultValue(kDataDoItem, {produto, control}, QMetaType::QDate).toDate();
  if (!dataMovimento.isValid()) return false;
  const int seq = GeraProximoRegistro(QStringLiteral("GEN_ESTMOVIQUANTIDADE_EXCLUSAO"), 1);
  const QVariantList args{seq, control, produto, GetLogId(), subestoque, FormatDateDB(dataMovimento)};
  if (!lote) return ExecQuery(kInsereExclusao, args);
  return zq::sql::Executar(Connection(), Format(kInsereExclusaoCodebar, args), {{QString(), *lote}}, &FLastError);
}

bool TfrmModeloFormMateriais::ExcluiItemEstMoviquantidade(int Item) { return ExecQuery(kApagaItem, {Item}); }

bool TfrmModeloFormMateriais::ExcluiItemsExcluidos(int Control) {
  bool ok = true;
  if (!controlaCodigoBarras()) ok = ReprocessaItensExcluidos(Control);
  return ExecQuery(kApagaExclusoes, {Control}) && ok;
}

bool TfrmModeloFormMateriais::DevolveItem(int Item, double Quantidade) {
  if (!(Quantidade > 0)) return false;
  const int id = GeraProximoRegistro(QStringLiteral("GEN_EST_DEVOLUCOES_ID"), 1);
  return ExecQuery(kInsereDevolucao, {id, Item, FormatDateDB(QDate::currentDate()), sql(Quantidade), GetLogId()});
}

bool TfrmModeloFormMateriais::AtualizaDevolucaoESTMOVIQUANTIDADE(int Item) {
  int produto = 0, mes = 0, ano = 0;
  {
    auto ds = createSimpleDS(kCompetenciaDoItem, {Item});
    if (ds->IsEmpty()) return false;
    produto = ds->Fields(0)->AsInteger();
    mes = ds->Fields(1)->AsInteger();
    ano = ds->Fields(2)->AsInteger();
  }
  if (!ExecQuery(kAtualizaDevolvida, {sql(GetTotalDevolvido(Item)), Item})) return false;
  return ReprocessaEstoque(produto, GetUserInfo().CodSubEstoque, ano, mes, true, false);
}

QString TfrmModeloFormMateriais::AtualizaDevolucaoEstmoviquantidadeCB(int Item) {
  return Format(kDevolvidaCodebar, {Item});
}

double TfrmModeloFormMateriais::GetTotalDevolvido(int Item) {
  // Read as currency: four decimals.
  return ArredondaValor(ResultValue(kTotalDevolvido, {Item}, QMetaType::Double).toDouble(), 4);
}

/*
 * Turns a pricing domain, a price-list flag and a table kind into the lists that say what a
 * billing item may show and edit. One table of field names and labels feeds CamposDeValor and
 * RotuloPadrao, and PerfilDaTabela starts from those labels before a domain branch fills the lists
 * and may relabel fields. Two corrections then run over the branch's result, one for the
 * price-list codes and one for the surgical box, so what a branch sets can be undone further down.
 */
#include "ZQFatPerfis.h"

namespace zq::faturamento {

namespace {
struct Rotulo {
  const char* campo;
  const char* rotulo;
};
// The order here is the order CamposDeValor returns. Field names are read as Latin-1 and labels as
// UTF-8, so accented text belongs in the second column.
const Rotulo kRotulos[] = {
    {"CD_APRESENTACAO_TXT", "Apresentação"},
    {"CD_PORTE", "Porte Anestésico"},
    {"CD_PORTE_CIRURGICO", "Porte Cirúrgico"},
    {"NR_INCIDENCIA", "Incidência"},
    {"QT_FILME", "Qtd. Filme(m²)"},
    {"CH", "CH"},
    {"CH_OPER", "CH Oper."},
    {"CH_ANESTESISTA", "CH Anestesista"},
    {"VL_UNIT", "Valor Unitário"},
    {"NR_DIVISOR", "Nr. Divisor"},
    {"VL_TOTAL", "Valor Total"},
    {"NR_FRACAOPORTE", "Fração Porte"},
    {"NR_AUXILIAR", "Nr. Auxiliares"},
    {"ABF_CONS", "A.B.F"},
    {"BRAS_LAB", "Bras. Lab."},
    {"BRAS_APR", "Bras. Apr."},
    {"BRAS_MED", "Bras. Med."},
    {"NM_LABORATORIO", "Laboratório"},
    {"QT_UCO", "Qt. UCO"},
};

QStringList L(std::initializer_list<const char*> names) {
  QStringList l;
  for (const char* n : names) l << QString::fromLatin1(n);
  return l;
}

bool em(int d, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), d) != set.end(); }
}  // namespace

const QStringList& CamposDeValor() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QStringList l = [] {
    QStringList r;
    for (const Rotulo& x : kRotulos) r << QString::fromLatin1(x.campo);
    return r;
  }();
  return l;
}

QString RotuloPadrao(const QString& campo) {
  for (const Rotulo& x : kRotulos)
    if (campo == QLatin1String(x.campo)) return QString::fromUtf8(x.rotulo);
  return campo;
}

const QStringList& CaixasDeClassificacao() {
  static const QStringList l =
      L({"IS_CIRURGICO", "IS_VIDEO", "IS_ANESTESIA", "IS_OPM", "IS_REEMBOLSAVEL", "IS_CONTROLADO"});
  return l;
}

TPerfilCampos PerfilDaTabela(bool comTiss, int d, bool listaPrecos, TTipoTabelaCobranca tipo) {
  TPerfilCampos p;
  for (const QString& c : CamposDeValor()) p.rotulos.insert(c, RotuloPadrao(c));
  if (comTiss) {
    if (d == 2) {
      p.editaveis = L({"CD_APRESENTACAO_TXT", "QT_FILME", "NR_AUXILIAR", "NR_INCIDENCIA", "CD_PORTE", "CH_OPER", "CH"});
      p.caixas = L({"IS_CIRURGICO"});
      p.colunas = L({"CH", "QT_FILME", "CH_OPER", "NR_AUXILIAR"});
    } else if (d == 3) {
      p.editaveis =
          L({"CD_APRESENTACAO_TXT", "QT_FILME", "NR_AUXILIAR", "NR_INCIDENCIA", "CH_OPER", "CH", "CH_ANESTESISTA"});
      p.caixas = L({"IS_CIRURGICO"});
      p.colunas = L({"CH", "QT_FILME", "CH_OPER", "NR_AUXILIAR"});
    } else if (d == 4) {
      p.editaveis = L({"NR_AUXILIAR", "NR_INCIDENCIA", "CH", "CH_OPER", "VL_UNIT", "QT_FILME", "CD_PORTE"});
      // insert replaces the standard label set at the top, so in domain 4 these three fields keep
      // their names under other captions.
      p.rotulos.insert(QStringLiteral("CH"), QStringLiteral("Valor"));
      p.rotulos.insert(QStringLiteral("CH_OPER"), QStringLiteral("Vlr Operacional"));
      p.rotulos.insert(QStringLiteral("VL_UNIT"), QStringLiteral("Vlr Anestesista"));
      p.caixas = L({"IS_CIRURGICO"});
      p.colunas = L({"CH", "QT_FILME", "VL_UNIT", "VL_TOTAL", "CH_OPER", "NR_AUXILIAR"});
    } else if (em(d, {5, 17, 18, 25, 26})) {
      p.editaveis = L({"CD_APRESENTACAO_TXT", "VL_UNIT", "NR_DIVISOR", "CD_ITEM_TXT"});
      p.editaveis << (listaPrecos ? L({"ABF_CONS", "BRAS_LAB", "BRAS_MED", "BRAS_APR"}) : L({"NM_LABORATORIO"}));
      p.caixas = L({"IS_REEMBOLSAVEL", "IS_CONTROLADO"});
      p.colunas = L({"VL_UNIT", "NR_DIVISOR", "VL_TOTAL", "BRAS_LAB", "BRAS_APR", "BRAS_MED"});
    } else if (em(d, {6, 22, 23})) {
      p.editaveis =
          L({"CD_PORTE", "CD_PORTE_CIRURGICO", "QT_UCO", "NR_AUXILIAR", "QT_FILME", "NR_INCIDENCIA", "NR_FRACAOPORTE"});
      p.caixas = L({"IS_CIRURGICO"});
      p.colunas = L({"QT_FILME", "NR_FRACAOPORTE", "NR_AUXILIAR"});
    } else if (em(d, {0, 16, 19, 20, 21, 24, 27})) {
      p.editaveis = L({"CD_APRESENTACAO_TXT", "VL_UNIT", "NR_DIVISOR"});
      p.colunas = listaPrecos ? L({"VL_UNIT", "NR_DIVISOR", "VL_TOTAL", "BRAS_LAB", "BRAS_APR", "BRAS_MED"})
                              : L({"VL_UNIT", "NR_DIVISOR", "VL_TOTAL"});
    }
    // The price-list codes open with the price-list flag, whatever the domain.
    const QStringList bras = L({"BRAS_LAB", "BRAS_APR", "BRAS_MED"});
    // Removing first avoids duplicates, since domain 5 with the flag has already added the three
    // codes. A domain without a branch, such as 1, gets just these three when the flag is set.
    for (const QString& b : bras) p.editaveis.removeAll(b);
    if (listaPrecos) p.editaveis << bras;
  }
  // The table kind has the last word, with or without TISS: domain 2 on a tbcSADT table loses the
  // box, while domain 5 on a tbcHonorarios table gets it in front of its own two.
  p.caixas.removeAll(QStringLiteral("IS_CIRURGICO"));
  if (tipo == tbcHonorarios || tipo == tbcOutrosProcedimentos) p.caixas.prepend(QStringLiteral("IS_CIRURGICO"));
  return p;
}

// 28, 29 and 30 count here although PerfilDaTabela has no branch for them.
bool DominioCalculaTotal(int d) { return d == 0 || d == 5 || (d >= 16 && d <= 30); }

}  // namespace zq::faturamento

#pragma once
// Label files for EPL2 thermal printers: three labels to a row, 24 to a file, sent to the
// printer by a script started in the label folder, or directly (see EtqSistema.h).
//
//   TEstGeraEtiquetas gerador(codigoCliente);
//   gerador.AdicionaEtiqueta(...);   // once per label
//   gerador.Avisos();                // characters printed as '?', to tell the user
//   gerador.GeraEtiqueta(endereco);  // once; throws EEtiquetaErro on failure

#include "EtqSistema.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The content of one label.
struct TParametros {
  QString NM_PRODUTO;
  QString APRESENTACAO;
  QString FRACIONADO_POR;
  QString LOTE_VALIDADE;
  QString NM_FABRICANTE;
  QString CD_BARCODE;
};

// The command templates of one label column: L1 to L5 text, L6 the barcode; each takes
// the vertical position (%d) and the data (%s).
struct TEtiqueta {
  QString L1;
  QString L2;
  QString L3;
  QString L4;
  QString L5;
  QString L6;
};

// A command template cut at its %d (position) and %s (data), the pieces already 8-bit.
struct TEtqComando {
  static TEtqComando De(QStringView modelo);
  QByteArray antes;
  QByteArray meio;
  QByteArray depois;
  bool completo = false;  // false: no %d then %s, the template is written as it is
};

// Command lines kept as the bytes they are written as: Windows-1252, each ended by CR LF.
class TEtqLinhas {
 public:
  // Appends the command with its position and data filled in.
  void appendComando(const TEtqComando& comando, int posicao, QStringView dado);
  qsizetype size() const { return static_cast<qsizetype>(FFim.size()); }
  bool isEmpty() const { return FFim.empty(); }
  void clear();
  // The bytes of `quantas` lines from line `primeira` on.
  QByteArrayView Bytes(qsizetype primeira, qsizetype quantas) const;

 private:
  char* Reserva(qsizetype bytes);

  QByteArray FBytes;            // room made ahead; the first FUsado bytes hold the lines
  qsizetype FUsado = 0;
  std::vector<qsizetype> FFim;  // where each line ends in FBytes
};

class TEstGeraEtiquetas {
 public:
  // sistema: the operating-system side (folder, GUID, script start); it must outlive the
  // generator. Without one the generator uses the real system with its defaults.
  explicit TEstGeraEtiquetas(int codigoCliente, TEtqSistema* sistema = nullptr);
  ~TEstGeraEtiquetas();
  TEstGeraEtiquetas(const TEstGeraEtiquetas&) = delete;
  TEstGeraEtiquetas& operator=(const TEstGeraEtiquetas&) = delete;

  void AdicionaEtiqueta(const QString& NM_PRODUTO, const QString& APRESENTACAO,
                        const QString& FRACIONADO_POR, const QString& LOTE_VALIDADE,
                        const QString& NM_FABRICANTE, qint64 CD_BARCODE);

  // Writes the label files and starts the printing (or sends them and waits, when the
  // system side sends directly; then a run whose files could not all be written sends
  // nothing). A printer address the system side refuses (empty, with a
  // control character, ...) is refused before anything is written.
  void GeraEtiqueta(const QString& EnderecoEtiquetadora);

  // One warning per label field that held characters Windows-1252 has no place for (they
  // are printed as '?'), in the order the labels were added.
  const QStringList& Avisos() const { return FAvisos; }

  // Text functions. Trimming removes spaces and control characters at both ends;
  // upper-casing changes only the letters a to z.
  static QString AjustaString(const QString& texto, int tamanho, const QString& preenche,
                              bool numerico);
  static QString FormataTamanho(const QString& texto, int tamanho);
  static QString PreencheString(const QString& texto, int tamanho);
  static QString SomenteNumeros(const QString& texto, bool separadores);
  static QString TiraAcentos(const QString& texto);

 private:
  void SetParametros(const TParametros& parametros);
  void AvisaForaDoCp1252(int campo, const QString& texto);
  void SetLabelPrinter(const TEtqComando& comando, int posicao, const QString& dado);
  void SetColumnCount(int coluna);
  void SetLabelPos(int p1, int p2, int p3, int p4, int p5, int p6);
  const TEtiqueta& GetColumn01();
  const TEtiqueta& GetColumn02();
  const TEtiqueta& GetColumn03();
  // The six templates of column (0 to 2) cut for writing, made on first use.
  const TEtqComando* Comandos(int coluna, const TEtiqueta& modelos);
  int GetLabelPos01() const { return FLabelPos01; }
  int GetLabelPos02() const { return FLabelPos02; }
  int GetLabelPos03() const { return FLabelPos03; }
  int GetLabelPos04() const { return FLabelPos04; }
  int GetLabelPos05() const { return FLabelPos05; }
  int GetLabelPos06() const { return FLabelPos06; }
  const QStringList& GetFileHeader();
  const QStringList& GetFileFooter();
  const QStringList& GetFileCleanPrinter();
  TEtqLinhas& GetFilePrinter() { return FFilePrinter; }
  const QString& GetHASH_CODE();
  const QString& GetSavePath();
  bool GetisLabelForImpress();
  int GetLineCount();

  // Saves one label file (header, the body lines, footer) as file number n; its name.
  QString GravaArquivoEtiquetas(QByteArrayView corpo, int n);

  QString FHASH_CODE;
  int FColumnCount = 0;
  TEtiqueta FColumn01;
  TEtiqueta FColumn02;
  TEtiqueta FColumn03;
  TEtqComando FComandos[3][6];
  QStringList FFileHeader;
  QStringList FFileFooter;
  QStringList FFileCleanPrinter;
  TEtqLinhas FFilePrinter;
  TParametros FParametros;
  int FLabelPos01 = 0;
  int FLabelPos02 = 0;
  int FLabelPos03 = 0;
  int FLabelPos04 = 0;
  int FLabelPos05 = 0;
  int FLabelPos06 = 0;
  int FLineCount = 0;
  bool FisLabelForImpress = false;
  QString FSavePath;
  int fCdZqCliente = 0;
  int FEtiquetas = 0;  // labels added so far
  QStringList FAvisos;

  std::unique_ptr<TEtqSistema> FSistemaProprio;
  TEtqSistema* FSistema = nullptr;
};

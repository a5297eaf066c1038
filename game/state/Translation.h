// Process-wide game state and the fixed tables every scene shares: languages, colours, coins, interface texts.
#pragma once

#include <engine/Math.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class Translation {
 public:
  static constexpr int kLanguageCount = 7;
  // One entry per interface language, in language-index order.
  using Texts = std::array<std::u16string_view, kLanguageCount>;

  // Game state: set by the menus and the word board, read by every scene, never saved.
  static int32_t languageindex;
  static int32_t LevelIndex;
  static int32_t lettersinWord;

  // Language menu labels and the two keys that mark a language's line in a level text file.
  static constexpr Texts language{u"English", u"Français", u"Русский", u"Español", u"Português", u"Deutsch", u"Italiano"};
  static constexpr Texts langKey{u"e:", u"f:", u"r:", u"s:", u"p:", u"g:", u"i:"};
  static constexpr Texts langKey2{u"en:", u"fr:", u"ru:", u"sp:", u"pr:", u"ge:", u"it:"};

  // Tints of the level cells, used in turn.
  static constexpr std::array<engine::Color, 5> levelCol{
      engine::Color::Bytes(238, 209, 3, 200), engine::Color::Bytes(255, 0, 35, 200),
      engine::Color::Bytes(81, 8, 255, 200),  engine::Color::Bytes(53, 156, 221, 200),
      engine::Color::Bytes(96, 197, 92, 200),
  };
  // Colour a tile's letter gets back when it leaves a slot.
  static constexpr engine::Color upTextColor = engine::Color::White();

  // Coins per solved word, by level; the last entry holds for every later level.
  static constexpr std::array<int32_t, 16> m_points{3, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7};
  // Prices of the reveal-a-letter and remove-extra-letters hints, by level.
  static constexpr std::array<int32_t, 1> smallcoi{50};
  static constexpr std::array<int32_t, 1> bigcoi{150};

  // Entry of a per-level table for the current level: levels past the end use the last entry.
  template <typename T, size_t N>
  static const T& ForLevel(const std::array<T, N>& table) {
    static_assert(N > 0);
    const int32_t last = static_cast<int32_t>(N) - 1;
    return table[static_cast<size_t>(std::clamp(LevelIndex, int32_t{0}, last))];
  }

  // Entry of a per-language table for the active language. An index outside the
  // table (the language menu may hold -1 before a choice) reads the English entry.
  template <typename T>
  static const T& ForLanguage(const std::array<T, kLanguageCount>& table) {
    if (languageindex < 0 || languageindex >= kLanguageCount) return table[0];
    return table[static_cast<size_t>(languageindex)];
  }

  // Sizing of the word board by word length (spaces counted).
  // The longest word the tile pool holds: the loader refuses longer ones and
  // the content tool flags them.
  static constexpr int32_t kMaxWordLength = 28;
  // Tile pool size; 0 for words longer than kMaxWordLength.
  static int32_t ExtraLetter(int32_t word);
  // Tile pool layout: cell width and height, columns and letter size; returns the pool size.
  static int32_t BlockGrigFull(std::u16string_view word, int32_t& cellX, int32_t& cellY, int32_t& constrait,
                               int32_t& textsize);
  // Answer row layout: cell width and height and letter size; returns the size class.
  static int32_t BlockGrigEmpty(std::u16string_view word, int32_t& cellX, int32_t& cellY, int32_t& textSize);

  // Interface texts.
  static constexpr Texts m_level{
      u"level",
      u"niveau",
      u"уровень",
      u"nivel",
      u"nível",
      u"Ebene",
      u"livello",
  };
  static constexpr Texts m_chooseLevel{
      u"choose level",
      u"choisir niveau",
      u"выбери уровень",
      u"eligir el nivel",
      u"escolher o nível",
      u"Ebene wählen",
      u"scegliere il livello",
  };
  static constexpr Texts m_solved{
      u"solved",
      u"mot",
      u"найдено",
      u"resuelto",
      u"resolvido",
      u"gelöst",
      u"risolto",
  };
  static constexpr Texts m_of{
      u"of",
      u"de",
      u"из",
      u"de",
      u"de",
      u"von",
      u"di",
  };
  static constexpr Texts m_play{
      u"PLAY",
      u"JOUER",
      u"ИГРАТЬ",
      u"JUGAR",
      u"JOGAR",
      u"SPIEL",
      u"GIOCARE",
  };
  static constexpr Texts m_help{
      u"HELP",
      u"AIDE",
      u"ПОДСКАЗКА",
      u"AYUDA",
      u"AJUDA",
      u"HILFE",
      u"ASSISTENZA",
  };
  static constexpr Texts m_free{
      u"free",
      u"gratuit",
      u"даром",
      u"gratuito",
      u"grátis",
      u"kostenlos",
      u"gratis",
  };
  static constexpr Texts m_ok{
      u"ok",
      u"ok",
      u"ок",
      u"ok",
      u"ok",
      u"ok",
      u"ok",
  };
  static constexpr Texts m_rules{
      u"RULES",
      u"RÈGLEMENTS",
      u"ПРАВИЛА",
      u"REGLAS",
      u"REGRAS",
      u"REGELN",
      u"REGOLAMENTO",
  };
  static constexpr Texts m_helpText{
      u"Find all words using photos as hints.\n\nTap any photo to zoom in for a closer look.",
      u"Trouver tous les mots en utilisant les photos comme indices.\n\nAppuyez sur la photo pour l'agrandir.",
      u"Найди все слова используя фотографии для подсказки.\n\nНажми на любое фото, чтобы его увеличить.",
      u"Trate de encontrar todas las palabras. Utilice estas fotos como indirectas.\n\nToque en cualquier fotografía para verla más grande.",
      u"Tente encontrar todas as palavras. Use essas fotos como dicas.\n\nToque em qualquer foto para ampliá-la.",
      u"Versuchen Sie, alle Wörter zu finden. Verwenden Sie diese Bilder als Hinweise.\n\nTippen Sie auf ein Foto, um es zu vergrößern.",
      u"Trova tutte le parole. Usare le foto come suggerimenti.\n\nToccare una foto per ingrandirla.",
  };
  // The lines each language's rules take on the rules card (its text size
  // and width), which the card is sized to; a test measures them with the font.
  static constexpr std::array<int, kLanguageCount> m_helpTextLines{5, 6, 5, 6, 6, 6, 4};
  static constexpr Texts m_rate{
      u"RATE",
      u"CRITIQUER",
      u"ОТЗЫВ",
      u"CRITICAR",
      u"AVALIAR",
      u"BEWERTEN",
      u"CRITICARE",
  };
  static constexpr Texts m_rateInvitationStart{
      u"If you like this game,\nplease rate it!",
      u"Si vous aimez ce jeu,\ns.v.p. donnez-nous votre opinion!",
      u"Если игра понравилась, напиши отзыв!",
      u"Si les gusta este juego, por favor, denos su opinión!",
      u"Se você curte esse jogo, por favor avalie!",
      u"Wenn Ihnen dieses Spiel spass macht, bewerten Sie es!",
      u"Se ti piace questo gioco,\nper favore dacci il tuo commento!",
  };
  static constexpr Texts m_close{
      u"CLOSE",
      u"FERMER",
      u"ЗАКРЫТЬ",
      u"CERRAR",
      u"ENCERRAR",
      u"SCHLIESSEN",
      u"TERMINARE",
  };
  static constexpr Texts m_nxt{
      u"NEXT",
      u"SUIVANT",
      u"ДАЛЬШЕ",
      u"SIGUIENTE",
      u"PRÓXIMO",
      u"NÄCHSTE",
      u"CONTINUARE",
  };
  static constexpr Texts m_reset{
      u"RESET",
      u"RESET",
      u"ОЧИСТИТЬ",
      u"RESET",
      u"RESETAR",
      u"ZURÜCKSTELLEN",
      u"RESET",
  };
  static constexpr Texts m_eraseWarning{
      u"All progress\nwill be erased!",
      u"Tout progres\nsera effacé!",
      u"Все уровни\nбудут очищены!",
      u"¡Todo progreso sera borrado!",
      u"Todo progresso será apagado!",
      u"Alle Fortschritte werden gelöscht!",
      u"Tutti i livelli saranno azzerati!",
  };
  static constexpr Texts ourgame{
      u"Our other games",
      u"Nos autres jeux",
      u"Наши другие игры",
      u"Nuestros otros juegos",
      u"Nossos outros jogos",
      u"Unsere anderen Spiele",
      u"I nostri altri giochi",
  };
};

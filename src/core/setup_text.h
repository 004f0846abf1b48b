// What the position checks of both boards say about a position from outside (FEN).
#pragma once

namespace quenfel::setup_text {

// Gives the faults of a position read from FEN one wording for both boards. Texts with "dropped"
// report a single field or right left out, the others a fault in the position or its fields.
// PLACEMENT names both grounds on which notation::read_placement returns false, since its bool
// does not tell them apart.
inline constexpr const char* PLACEMENT =
    "the placement is not eight ranks of eight squares, or has more than 16 pieces of a kind";
inline constexpr const char* FIELD_COUNT =
    "a FEN needs at least four fields: placement, side to move, castling, en passant";
inline constexpr const char* SIDE_FIELD = "the side to move is neither w nor b";
inline constexpr const char* CASTLING_FIELD = "castling field dropped: it holds other characters than K, Q, k, q or -";
inline constexpr const char* CASTLING_FIELD_960 =
    "castling field dropped: it holds other characters than K, Q, k, q, file letters or -";
inline constexpr const char* EN_PASSANT_FIELD = "en-passant field dropped: it is neither - nor a square";
inline constexpr const char* WHITE_KINGS = "White must have exactly one king";
inline constexpr const char* BLACK_KINGS = "Black must have exactly one king";
inline constexpr const char* PAWN_ON_BACK_RANK = "pawn on the first or last rank";
inline constexpr const char* WHITE_MATERIAL = "White has more pieces than a game can reach";
inline constexpr const char* BLACK_MATERIAL = "Black has more pieces than a game can reach";
// Here the side to move could take the king at once.
inline constexpr const char* OTHER_SIDE_IN_CHECK = "the side not to move is in check";
// The right (or letter) is named in place of the '?' by the character the castling field
// gave it.
inline constexpr char CASTLE_DROPPED[] = "castling right ? dropped: king or rook not on its home square";
// An array rather than a pointer, so sizeof gives the length with the NUL for a copy whose '?' is
// replaced.
inline constexpr char CASTLE_KING_FILE[] = "castling letter ? dropped: it names the king's own file";
// With a rook on h1, K and H can both name White's h-side castling.
inline constexpr char CASTLE_NAMED_TWICE[] = "castling letter ? dropped: another letter names that castling";
inline constexpr const char* EN_PASSANT = "en-passant square dropped: no pawn can be taken there";
// For e6, the black pawn on e5 must have come from e7, so e7 and e6 must be empty.
inline constexpr const char* EN_PASSANT_UNREACHABLE =
    "en-passant square dropped: the double step that would have made it was not possible";

}  // namespace quenfel::setup_text

/*
 * Holds the twelve sign rows as one constant array built at compile time, and gives the rest of
 * the program three ways in: the whole table by reference, a row position looked up by exact sign
 * name, and a copy of one row's attribute texts into the current Reading. A caller finds a
 * position first, then reads rows()[position] and hands that row to copyAttributes(), as the
 * action floor does with "Aries". Nothing writes to the table after it is built, so every caller
 * sees the same texts and the same positions for the whole run. The texts are kept just as the
 * report takes them, with "\r\n" line breaks and doubled ampersands left in place.
 */
#include "logic/signs/sign_catalogue.h"

namespace zelvorin {

namespace {

// Twelve rows in zodiac order. Compatibility names the two other signs of the same element in
// alphabetical order; "&&" is stored doubled so a label caption draws one "&".
constexpr std::array<SignRecord, SignCatalogue::kSignCount> kRows{{
    {
        .SignName = "Aries",
        .Element = "Fire",
        .RulingPlanet = "Mars",
        .PositiveTraits =
            "You are a born pioneer, and the world feels like an open road whenever you are "
            "around. Ruled by fiery Mars, you bring courage, drive and a wonderful spark of "
            "enthusiasm to everything you start. You are the first to raise your hand when "
            "something new needs trying, and your honesty is refreshing: people always know "
            "where they stand with you. Your energy is contagious, so friends happily follow "
            "your lead on a spontaneous weekend away or a brand new project. You do not waste "
            "time on endless doubts; you act, learn and move on with a smile. Your "
            "competitive streak keeps you sharp, your optimism helps you bounce back quickly "
            "from setbacks, and your generous heart makes you a loyal champion of the people "
            "you love.",
        .NegativeTraits =
            "Your greatest strength, that restless fire, can also be your stumbling block. "
            "You tend to rush in before you have read the map, and patience is not exactly "
            "your favourite virtue. When things move too slowly you may become irritable, and "
            "your famously short fuse can flare up over small delays. You sometimes start ten "
            "projects and finish only two, because the thrill of the beginning matters more "
            "to you than the long middle part. In the heat of the moment you can sound blunt "
            "or bossy without meaning to. Try to listen a little longer, count to ten before "
            "you react, and remember that not everyone runs at your speed.",
        .LuckyNumber = "9",
        .LuckyColor = "Red",
        .LuckyDay = "Tuesday",
        .Compatibility = "Leo && Sagittarius",
        .FamousPersons =
            "Vincent van Gogh, Charlie Chaplin, Maya Angelou, Hans Christian Andersen, Aretha "
            "Franklin",
        .BirthStone = "Diamond",
        .Quality = "Cardinal",
        .TravelKind = "Adventure Trips\r\nSafari Trips",
        .TravelProfile =
            "Aries travellers want action, not postcards. The ideal Aries holiday starts with "
            "an early alarm and ends with muddy boots, a few scratches and a great story to "
            "tell. Rafting down white water, climbing a volcano or trekking through the "
            "jungle suits this sign far better than a quiet week by the pool. A safari is "
            "pure delight for the Aries traveller, who loves the thrill of spotting lions at "
            "dawn from an open jeep. Aries likes to decide on the spot, so a loose plan with "
            "plenty of room for spontaneous detours works best.",
    },
    {
        .SignName = "Taurus",
        .Element = "Earth",
        .RulingPlanet = "Venus",
        .PositiveTraits =
            "You are the steady rock that everyone loves to lean on. Ruled by Venus, you have "
            "a wonderful feeling for beauty, comfort and the good things in life, from a "
            "perfectly cooked meal to a soft blanket and a fine piece of music. Your patience "
            "is remarkable: once you have set yourself a goal, you keep going calmly and "
            "reliably until you reach it. You are loyal to the bone, and friends know that "
            "your word is worth more than any contract. Your practical common sense keeps you "
            "grounded when others lose their heads, and your gentle, sensual nature makes "
            "your home a place where people feel instantly welcome. You know how to enjoy the "
            "moment, and you remind everyone around you that life is meant to be savoured "
            "slowly, bite by bite.",
        .NegativeTraits =
            "Your steadiness has a flip side: you can be very stubborn, and once you have dug "
            "in your heels, hardly anything can move you. Change makes you uneasy, so you "
            "sometimes cling to old habits long after they stopped serving you. Your love of "
            "comfort can slide into laziness or overindulgence, and your wish to hold on to "
            "what you have may look possessive to others. Try to let a little fresh air in.",
        .LuckyNumber = "6",
        .LuckyColor = "Green",
        .LuckyDay = "Friday",
        .Compatibility = "Capricorn && Virgo",
        .FamousPersons =
            "Audrey Hepburn, Salvador Dalí, Sigmund Freud, Stevie Wonder, George Clooney",
        .BirthStone = "Emerald",
        .Quality = "Fixed",
        .TravelKind = "Cultural Trips\r\nStylish and Happening Spots",
        .TravelProfile =
            "The Taurus traveller appreciates culture served with style. Museums, old "
            "cathedrals, opera houses and art galleries are a treat for this Venus-ruled "
            "sign, especially when the visit ends with a long lunch in a good restaurant. "
            "Taurus also enjoys stylish and happening spots: elegant boutique hotels, "
            "fashionable rooftop bars and the newest places where the beautiful people meet. "
            "Taurus travellers do not like to rush, so they prefer fewer stops with more time "
            "to enjoy each one, ideally in comfortable shoes and a great bed.",
    },
    {
        .SignName = "Gemini",
        .Element = "Air",
        .RulingPlanet = "Mercury",
        .PositiveTraits =
            "You are curious, quick and wonderfully entertaining company. Ruled by Mercury, "
            "the messenger of the gods, you have a mind that never stands still and a tongue "
            "to match it. You can chat with a stranger on a train and part as old friends an "
            "hour later. Your wit is sharp, your humour light, and you pick up new ideas, "
            "languages and skills faster than most people can read the instructions. You are "
            "flexible and adaptable, so surprises rarely throw you off balance; you simply "
            "turn them into a good story. Your youthful spirit keeps you open to everything "
            "new, and your many interests make you a walking encyclopedia of fun facts. With "
            "you around, a dull moment simply does not stand a chance, and every conversation "
            "turns into an adventure.",
        .NegativeTraits =
            "Your lively mind can also make you restless. You get bored quickly, and when "
            "something stops being new and exciting, you are often already halfway out of the "
            "door. You may spread yourself too thin, juggling so many plans that several of "
            "them fall to the ground. People sometimes find you inconsistent, because your "
            "moods and opinions can change as fast as the weather. Your gift with words can "
            "tempt you into gossip or into talking your way out of commitments. Try to slow "
            "down now and then and follow one thing through to the end.",
        .LuckyNumber = "5",
        .LuckyColor = "Yellow",
        .LuckyDay = "Wednesday",
        .Compatibility = "Aquarius && Libra",
        .FamousPersons =
            "Marilyn Monroe, John F. Kennedy, Paul McCartney, Frank Lloyd Wright, Arthur "
            "Conan Doyle",
        .BirthStone = "Agate",
        .Quality = "Mutable",
        .TravelKind = "Cultural Trips\r\nTrendy and Unknown Locations",
        .TravelProfile =
            "Gemini travellers want to see it all, hear it all and talk about it all. "
            "Cultural trips are a natural fit: city tours, book fairs, festivals, lectures "
            "and a different museum every morning keep the Gemini mind happily busy. Yet this "
            "sign also loves trendy and unknown locations, the little neighbourhood that has "
            "just become the place to be or the village nobody has written about yet. The "
            "Gemini traveller likes variety above all, so a trip with several short stops "
            "beats a long stay in one place. A good phone, a notebook and a bag packed in ten "
            "minutes are all Gemini needs, and they will come home with a dozen new friends "
            "and twice as many stories.",
    },
    {
        .SignName = "Cancer",
        .Element = "Water",
        .RulingPlanet = "The Moon",
        .PositiveTraits =
            "You are the warm heart of every group and the keeper of its memories. Ruled by "
            "the Moon, you feel deeply and understand people almost before they have spoken. "
            "Your intuition is remarkable, and friends come to you when they need comfort, "
            "because you listen with real care and never judge. Home and family mean the "
            "world to you, and you have a talent for turning any place into a cosy nest where "
            "people feel safe. You are loyal and protective, and you will defend the people "
            "you love with the tenacity of a crab holding on to its rock. Your imagination is "
            "rich, your memory long, and you treasure traditions, old photographs and the "
            "stories of your homeland. Behind your gentle shell lies a surprising strength "
            "that shows itself whenever someone close to you is in trouble. You give "
            "generously and you remember every kindness you receive.",
        .NegativeTraits =
            "Your sensitivity is a gift, but it can leave you easily hurt. You sometimes take "
            "harmless remarks personally and then retreat into your shell instead of saying "
            "what bothers you. Your moods can change with the tides, which may confuse the "
            "people around you. Because you hold on to the past so tightly, you may find it "
            "hard to forgive old wounds or to let go of people and things that no longer fit "
            "your life. Your protective side can become clingy or overcautious. Try to trust "
            "a little more, speak up sooner, and allow yourself to step outside your comfort "
            "zone.",
        .LuckyNumber = "2",
        .LuckyColor = "Silver",
        .LuckyDay = "Monday",
        .Compatibility = "Pisces && Scorpio",
        .FamousPersons = "Meryl Streep, Tom Hanks, Frida Kahlo, Nelson Mandela, Giorgio Armani",
        .BirthStone = "Pearl",
        .Quality = "Cardinal",
        .TravelKind = "Patriotic Trips\r\nBoating Trips",
        .TravelProfile =
            "Cancer travellers love trips that feel a little like coming home. Patriotic "
            "trips suit them perfectly: historic battlefields, national monuments, parades "
            "and the places where their own country's story was written touch the Cancer "
            "heart deeply. As a water sign, Cancer is also happiest near the sea, and a "
            "boating trip along a quiet coast or a lazy cruise down a river is pure bliss. "
            "The Cancer traveller likes to bring family along, packs plenty of snacks, and "
            "always returns with souvenirs for everyone.",
    },
    {
        .SignName = "Leo",
        .Element = "Fire",
        .RulingPlanet = "The Sun",
        .PositiveTraits =
            "You are the sunshine of the zodiac, and when you walk into a room, people cannot "
            "help but notice. Ruled by the Sun itself, you radiate warmth, confidence and a "
            "natural sense of drama that makes life more colourful for everyone around you. "
            "You are generous to a fault, and you love to share your success, your table and "
            "your time with friends. Your big heart is matched by real courage: you stand up "
            "for the people you care about and never hide when things get difficult. You are "
            "a born leader, and others gladly follow because you inspire them rather than "
            "push them. Your creativity shines in everything you touch, whether that is a "
            "party, a project or a simple dinner for two. You have a wonderful sense of fun "
            "and a playful, childlike joy that never really fades. Loyal, proud and full of "
            "dignity, you treat your loved ones like royalty and expect to be treated the "
            "same way. With you, life is never dull; it is a stage, and you are ready to give "
            "your best performance.",
        .NegativeTraits =
            "Your bright light can sometimes blind you to others. You love attention, and "
            "when the spotlight moves away from you, you may sulk or try a little too hard to "
            "win it back. Your pride is strong, which makes it difficult for you to admit "
            "mistakes or to accept criticism, even when it is kindly meant. You can come "
            "across as bossy or arrogant, especially when you are convinced that your way is "
            "the only right one. Your generosity may turn into extravagance, and your wish to "
            "impress can empty your wallet faster than you would like. Try to share the "
            "stage, listen to quieter voices, and remember that true royalty shows itself in "
            "humility.",
        .LuckyNumber = "8 && 9",
        .LuckyColor = "Gold",
        .LuckyDay = "Sunday",
        .Compatibility = "Aries && Sagittarius",
        .FamousPersons =
            "Napoleon Bonaparte, Madonna, Barack Obama, Mick Jagger, Coco Chanel, Alfred "
            "Hitchcock",
        .BirthStone = "Ruby",
        .Quality = "Fixed",
        .TravelKind = "Luxurious Trips\r\nStylish and Happening Spots",
        .TravelProfile =
            "Leo travellers expect to be treated like royalty, and they see no reason to "
            "apologise for it. The Leo idea of a holiday involves a grand hotel, a suite with "
            "a view, attentive staff and champagne waiting on ice. First class flights, "
            "private transfers and a table at the most talked-about restaurant in town make "
            "Leo purr with delight, and luxury spas are a must.\r\n"
            "\r\n"
            "Yet Leo also likes to travel light. A proud lion does not want to drag heavy "
            "suitcases around, so Leo packs a few stylish favourites and leaves worries at "
            "home, free to enjoy every moment without burden or bother.",
    },
    {
        .SignName = "Virgo",
        .Element = "Earth",
        .RulingPlanet = "Mercury",
        .PositiveTraits =
            "You are thoughtful, precise and quietly brilliant. Ruled by Mercury, you have a "
            "sharp, analytical mind that notices the details everyone else misses. You are "
            "hardworking and reliable, and you genuinely enjoy being useful to others. Your "
            "modesty is charming, your advice is always practical, and your sense of order "
            "brings calm into chaotic situations. You care about your health and the world "
            "around you, and you have a real gift for making things work better, simply, "
            "sensibly and without any fuss.",
        .NegativeTraits =
            "Your eye for detail can turn into a habit of criticising, both others and "
            "yourself. You may worry too much and find it hard to relax until everything is "
            "perfect, which it rarely is. Sometimes you get lost in small matters and miss "
            "the bigger picture. Try to be as gentle with yourself as you are helpful to "
            "others.",
        .LuckyNumber = "3 && 5",
        .LuckyColor = "Blue",
        .LuckyDay = "Wednesday",
        .Compatibility = "Capricorn && Taurus",
        .FamousPersons =
            "Michael Jackson, Mother Teresa, Freddie Mercury, Agatha Christie, Leo Tolstoy",
        .BirthStone = "Sapphire",
        .Quality = "Mutable",
        .TravelKind = "Cultural Trips\r\nEcological Tours",
        .TravelProfile =
            "Virgo travellers plan carefully and travel with purpose. Long before departure "
            "they have read the guidebooks, compared the routes and written a neat checklist. "
            "Cultural trips are a perfect match for this thoughtful earth sign: guided tours "
            "of old towns, well-curated museums, craft workshops and local history give the "
            "Virgo mind plenty to digest. Virgo also feels a strong bond with nature and "
            "cares about how travel affects it, so ecological tours are high on the wish "
            "list, from organic farm stays to nature reserves and hiking trails with a green "
            "conscience. The Virgo traveller appreciates clean, simple accommodation, healthy "
            "local food and a trip where everything runs on time.",
    },
    {
        .SignName = "Libra",
        .Element = "Air",
        .RulingPlanet = "Venus",
        .PositiveTraits =
            "You are the charming diplomat of the zodiac. Ruled by Venus, you have a refined "
            "sense of beauty, style and harmony, and you can make any room look and feel "
            "better. You are fair-minded and always try to see both sides of a story, which "
            "makes you a wonderful mediator when friends fall out. Your manners are graceful, "
            "your smile is disarming and your company is a pleasure. You believe in "
            "partnership and you thrive when you can share life's joys with someone special. "
            "Your gentle, sociable nature brings people together, and your good taste in art, "
            "clothes and music is the envy of many. You seek balance in all things, and at "
            "your best you bring peace and elegance wherever you go.",
        .NegativeTraits =
            "Your wish to please everyone can make decisions very difficult for you. You may "
            "weigh the options for so long that the chance passes by. You dislike conflict so "
            "much that you sometimes hide your true feelings to keep the peace. You can also "
            "be a little vain or depend too much on the approval of others. Try to trust your "
            "own judgement and speak up.",
        .LuckyNumber = "6 && 9",
        .LuckyColor = "Blue",
        .LuckyDay = "Friday",
        .Compatibility = "Aquarius && Gemini",
        .FamousPersons =
            "Mahatma Gandhi, John Lennon, Oscar Wilde, Serena Williams, Brigitte Bardot",
        .BirthStone = "Opal",
        .Quality = "Cardinal",
        .TravelKind = "Beach Vacations\r\nShopping Trips",
        .TravelProfile =
            "Libra travellers seek beauty and balance, and nothing restores their harmony "
            "like a good beach vacation. Soft white sand, turquoise water, a stylish sun "
            "lounger and a cocktail served at exactly the right moment make the perfect Libra "
            "day. This Venus-ruled sign also adores shopping trips: elegant boulevards, "
            "designer boutiques, colourful markets and small galleries in cities like Paris "
            "or Milan are irresistible. The Libra traveller has an eye for beautiful things "
            "and will happily spend an afternoon choosing the perfect scarf or a piece of "
            "local art. Since Libra loves company, the ideal trip is shared with a partner or "
            "good friends, and the choice of destination may take a while, because every "
            "option seems equally lovely. Once there, Libra enjoys pretty cafes, pleasant "
            "conversation and sunsets worth photographing.",
    },
    {
        .SignName = "Scorpio",
        .Element = "Water",
        .RulingPlanet = "Pluto and Mars",
        .PositiveTraits =
            "You are intense, magnetic and deeply passionate. Ruled by Pluto and Mars, you "
            "have a strength of will that can move mountains once you have made up your mind. "
            "You see straight through masks and small talk, and your intuition about people "
            "is almost uncanny. You are fiercely loyal to the few you let into your inner "
            "circle, and you will protect them with everything you have. Your courage lets "
            "you face difficult truths that others avoid, and your talent for research and "
            "investigation means you never stop at the surface. You are resourceful, "
            "determined and capable of remarkable transformation, rising again and again like "
            "a phoenix from the ashes. Your depth makes every friendship with you "
            "unforgettable.",
        .NegativeTraits =
            "Your intensity can sometimes become too much for others. You may be secretive "
            "and suspicious, keeping your own cards hidden while wanting to see everyone "
            "else's. When you feel betrayed, you find it very hard to forgive, and a wish for "
            "revenge can simmer inside you for a long time. Jealousy and possessiveness can "
            "creep into your relationships. You sometimes try to control situations instead "
            "of trusting them to unfold. Try to open up a little, let old grudges go and "
            "believe that most people mean well.",
        .LuckyNumber = "2 && 4",
        .LuckyColor = "Burgundy and Black",
        .LuckyDay = "Tuesday",
        .Compatibility = "Cancer && Pisces",
        .FamousPersons = "Pablo Picasso, Marie Curie, Bill Gates, Leonardo DiCaprio, Julia Roberts",
        .BirthStone = "Topaz",
        .Quality = "Fixed",
        .TravelKind = "Adventure Trips\r\nExotic Vacations\r\nEcological Tours",
        .TravelProfile =
            "Scorpio travellers are drawn to the mysterious and the extreme. Adventure trips "
            "that test their nerve, such as cave diving, jungle expeditions or a night in the "
            "desert, give this sign exactly the thrill it craves. Exotic vacations in faraway "
            "lands with ancient temples, secret rituals and hidden stories fascinate the "
            "Scorpio mind. Scorpio also respects the raw power of nature, so ecological tours "
            "through rainforests, wetlands or coral reefs are very appealing. The Scorpio "
            "traveller prefers depth to sightseeing and wants to uncover a place's true soul.",
    },
    {
        .SignName = "Sagittarius",
        .Element = "Fire",
        .RulingPlanet = "Jupiter",
        .PositiveTraits =
            "You are the free spirit and eternal explorer of the zodiac. Ruled by generous "
            "Jupiter, you are blessed with boundless optimism, a big sense of humour and an "
            "appetite for life that is simply infectious. You love to learn, whether from "
            "books, long conversations or the open road, and your curiosity about other "
            "cultures and philosophies makes you a natural citizen of the world. You are "
            "honest and straightforward, and your friends value your ability to tell the "
            "truth with a twinkle in your eye. You have a talent for seeing the bright side "
            "of any situation and for lifting everyone's spirits when things look grim. Your "
            "adventurous heart is always ready for the next journey, and your generosity and "
            "open mind make you welcome wherever you go. You dream big, aim high like the "
            "archer, and often hit targets that others thought were far out of reach.",
        .NegativeTraits =
            "Your love of freedom can make you restless and hard to pin down. You sometimes "
            "promise more than you can keep and forget the details along the way. Your "
            "honesty can be tactless, and your words may hurt without you noticing. You can "
            "be impatient with routine and may run off when commitment beckons. Try to think "
            "before you speak, and when it matters, stay a little longer.",
        .LuckyNumber = "5 && 7",
        .LuckyColor = "Purple",
        .LuckyDay = "Thursday",
        .Compatibility = "Aries && Leo",
        .FamousPersons =
            "Walt Disney, Jane Austen, Steven Spielberg, Winston Churchill, Taylor Swift, "
            "Jimi Hendrix, Frank Sinatra",
        .BirthStone = "Turquoise",
        .Quality = "Mutable",
        .TravelKind =
            "Mountain Adventure Trips\r\nDeep Sea Fishing\r\nCross Country Backpack Trips",
        .TravelProfile =
            "Sagittarius travellers are the true globetrotters of the zodiac, and for them "
            "the journey itself is the reward. Mountain adventure trips are a natural "
            "favourite: climbing high passes, hiking ridge trails and sleeping in remote huts "
            "under a sky full of stars make the Sagittarius heart sing. This sign also loves "
            "the wide open water, and a day of deep sea fishing, battling with a big marlin "
            "far from the coast, is a story to tell for years. Above all, Sagittarius dreams "
            "of cross country backpack trips with no fixed plan, a well-worn rucksack and a "
            "map full of possibilities. The Sagittarius traveller makes friends in every "
            "hostel, learns a few words of each language and is usually already planning the "
            "next trip before the current one ends.",
    },
    {
        .SignName = "Capricorn",
        .Element = "Earth",
        .RulingPlanet = "Saturn",
        .PositiveTraits =
            "You are ambitious, disciplined and wonderfully dependable. Ruled by Saturn, you "
            "understand that great things are built step by step, and you have the patience "
            "and determination to climb any mountain you set your sights on. You are "
            "responsible and practical, and people trust you because you always do what you "
            "say you will. Your dry sense of humour surprises those who only see your serious "
            "side. You respect tradition and experience, and you learn from the past to build "
            "a solid future. You are a natural organiser and a wise adviser, calm under "
            "pressure and steady in a crisis. Your quiet strength and loyalty make you a "
            "pillar for your family and friends, and your achievements often grow more "
            "impressive with age.",
        .NegativeTraits =
            "Your drive to succeed can turn you into a workaholic who forgets to enjoy life "
            "along the way. You may be too serious and too hard on yourself, always feeling "
            "that you have not done enough. Your caution can make you pessimistic, and you "
            "sometimes expect the worst before anything has even happened. Others may see you "
            "as cold or distant, because you find it difficult to show your feelings openly. "
            "You can also be rather stubborn about doing things the traditional way. Try to "
            "relax, laugh more and let people see your softer heart.",
        .LuckyNumber = "8 && 2",
        .LuckyColor = "Brown",
        .LuckyDay = "Saturday",
        .Compatibility = "Taurus && Virgo",
        .FamousPersons =
            "Elvis Presley, Martin Luther King Jr., Muhammad Ali, David Bowie, Michelle "
            "Obama, Stephen Hawking, Louis Pasteur",
        .BirthStone = "Garnet",
        .Quality = "Cardinal",
        .TravelKind = "Educational Trips\r\nLuxurious Trips\r\nPopular Tourist Locations",
        .TravelProfile =
            "Capricorn travellers like a trip that is worth the investment. Educational trips "
            "suit this Saturn-ruled sign very well: language courses, historic sites, "
            "architecture tours and famous universities let Capricorn come home wiser than "
            "before. At the same time, Capricorn appreciates quality and status, so luxurious "
            "trips with excellent service and a well-known hotel name are welcome rewards for "
            "all that hard work. The Capricorn traveller also enjoys popular tourist "
            "locations, the classic landmarks everyone should see at least once, and visits "
            "them efficiently, with a good plan and an early start.",
    },
    {
        .SignName = "Aquarius",
        .Element = "Air",
        .RulingPlanet = "Uranus and Saturn",
        .PositiveTraits =
            "You are original, open-minded and refreshingly different. Ruled by Uranus, the "
            "planet of surprise and invention, you think ahead of your time and love ideas "
            "that could change the world. You are a humanitarian at heart, and you care about "
            "fairness, equality and the future of our planet. Your friendships are wide and "
            "varied, because you judge people by who they are, not by where they come from. "
            "You are independent and clever, and you are never afraid to follow your own "
            "path, even when everyone else is heading the other way. Your inventive mind "
            "finds unusual solutions to old problems, and your quirky humour keeps life "
            "interesting. You bring fresh air into every group and inspire others to dream of "
            "a better, brighter tomorrow.",
        .NegativeTraits =
            "Your independence can sometimes make you seem distant and cool. You may care "
            "more about humanity as a whole than about the feelings of the person right in "
            "front of you. Emotional situations can make you uncomfortable, and you tend to "
            "retreat into your head when your heart is asked to speak. You can also be "
            "stubborn about your opinions and a little proud of being different, even "
            "contrary just for the sake of it. Routine and rules bore you, so you may rebel "
            "against them without thinking about the consequences. Try to let people come "
            "closer, show your warm side more often, and remember that being unpredictable is "
            "not always the same as being free.",
        .LuckyNumber = "1 && 7",
        .LuckyColor = "Violet",
        .LuckyDay = "Wednesday",
        .Compatibility = "Gemini && Libra",
        .FamousPersons = "Wolfgang Amadeus Mozart, Abraham Lincoln, Charles Darwin, Oprah Winfrey, "
                         "Virginia Woolf",
        .BirthStone = "Amethyst",
        .Quality = "Fixed",
        .TravelKind = "Ecological Trips\r\nSporting Trips",
        .TravelProfile =
            "Aquarius travellers look for trips that mean something. Ecological trips are a "
            "natural match for this forward-thinking sign: volunteering at a wildlife "
            "sanctuary, staying in a solar-powered eco lodge or exploring a national park by "
            "bicycle makes Aquarius feel part of a better future. This air sign also loves "
            "sporting trips, whether that means cheering at a big international tournament, "
            "joining a marathon abroad or trying an unusual sport such as kite surfing. The "
            "Aquarius traveller enjoys meeting people from all walks of life, avoids the "
            "crowded tourist traps and likes to find a fresh, unusual angle on every "
            "destination.",
    },
    {
        .SignName = "Pisces",
        .Element = "Water",
        .RulingPlanet = "Neptune and Jupiter",
        .PositiveTraits =
            "You are gentle, imaginative and full of compassion. Ruled by dreamy Neptune, you "
            "have an artistic soul and a deep connection to music, poetry and everything "
            "beautiful and mysterious. You feel what others feel, and your kindness makes you "
            "a wonderful friend, always ready to offer comfort without asking for anything in "
            "return. Your intuition is strong, and you often sense what is going on long "
            "before it is spoken aloud. You are adaptable and open-hearted, and you accept "
            "people just as they are. Your creativity flows freely, and your romantic nature "
            "sees magic in the everyday. With you, the world becomes softer, kinder and a "
            "little more enchanted.",
        .NegativeTraits =
            "Your sensitive nature can make the harsh world hard to bear, and you may escape "
            "into daydreams instead of facing problems. You sometimes find it difficult to "
            "say no, so others may take advantage of your kindness. Decisions and practical "
            "matters can overwhelm you, and you may drift along for a while without a clear "
            "direction. Try to set healthy boundaries and keep at least one foot on solid "
            "ground.",
        .LuckyNumber = "2 && 6",
        .LuckyColor = "Sea green",
        .LuckyDay = "Friday",
        .Compatibility = "Cancer && Scorpio",
        .FamousPersons =
            "Albert Einstein, Michelangelo, Elizabeth Taylor, Alexander Graham Bell, Gabriel "
            "García Márquez",
        .BirthStone = "Aquamarine",
        .Quality = "Mutable",
        .TravelKind = "Mountain trips\r\nWater Sports",
        .TravelProfile =
            "Pisces travellers follow their dreams, and often those dreams lead to the water "
            "or the mountains. Swimming, snorkelling, diving and sailing let this water sign "
            "feel truly at home, and any place with clear water is heaven. Mountain trips "
            "give Pisces peace and inspiration, with misty peaks, quiet lakes and the soft "
            "sound of a mountain stream. The Pisces traveller prefers a gentle, flexible pace "
            "and enjoys time to wander and dream.",
    },
}};

} // namespace

// Returns the table itself, not a copy. The array has static storage, so the reference, and every
// row or text reached through it, stays valid as long as the program runs. Positions follow zodiac
// order, from 0 for Aries to 11 for Pisces, so rows()[8] is Sagittarius; a position taken from
// find() always reaches the row whose SignName matched. std::array's operator[] checks no bounds,
// so a caller must keep any position it makes up itself below kSignCount.
const std::array<SignRecord, SignCatalogue::kSignCount>& SignCatalogue::rows() {
    return kRows;
}

// Looks a sign up by its exact name and gives back its row position, which callers use to index
// rows() and, as the action floor does, pass along with the row. The match is byte for byte: "Leo"
// gives 4, while "leo", " Leo" or "Leo " give no value, because nothing is trimmed or case-folded.
// An unknown name is not an error here; the empty optional leaves the decision to the caller.
std::optional<std::size_t> SignCatalogue::find(std::string_view signName) {
    // A plain linear scan over the twelve rows takes at most twelve comparisons, so no map or
    // sorted index is kept. In zodiac order Aries matches on the first comparison and Pisces on
    // the twelfth.
    for (std::size_t index = 0; index < kRows.size(); ++index) {
        // Every SignName in the table differs from the others, so the first match is the only one,
        // and returning at once loses nothing.
        if (kRows[index].SignName == signName) {
            return index;
        }
    }
    // Reached only after all twelve names have failed to match, for example with a misspelt name
    // or one in another case.
    return std::nullopt;
}

// Fills the sign half of a Reading from one row and leaves the person's name and birth date as
// they were. All thirteen attribute fields are assigned, so every attribute left by an earlier
// find is overwritten and none from a previous sign survives. That keeps the Reading's rule that
// its attributes always come together from one row. The sign name is not copied, since Reading has
// no field for it. Assigning into std::string makes the Reading own its texts, apart from the
// table.
void copyAttributes(const SignRecord& row, Reading& reading) {
    // Elements cycle Fire, Earth, Air, Water through the zodiac order, so a row's element matches
    // its position modulo 4: position 8, Sagittarius, gives 0, which is Fire, the same as Aries at
    // 0 and Leo at 4.
    reading.Element = row.Element;
    // Some rows name two rulers joined by a plain "and", such as "Pluto and Mars" for Scorpio,
    // with no doubled ampersand.
    reading.RulingPlanet = row.RulingPlanet;
    // The trait texts are the longest values, several hundred characters each, and are copied
    // whole; nothing here trims, shortens or wraps them.
    reading.PositiveTraits = row.PositiveTraits;
    reading.NegativeTraits = row.NegativeTraits;
    // Lucky numbers stay text because several rows hold a pair, such as Leo's "8 && 9", stored
    // with the ampersand doubled; the report composer keeps that doubling as well.
    reading.LuckyNumber = row.LuckyNumber;
    // Colours are free text and may hold two words or two colours, such as "Sea green" or
    // "Burgundy and Black".
    reading.LuckyColor = row.LuckyColor;
    reading.LuckyDay = row.LuckyDay;
    // Copied with its doubled ampersand intact: for Aries the Reading gets "Leo && Sagittarius",
    // and nothing here turns the pair into one character.
    reading.Compatibility = row.Compatibility;
    // One comma-separated string of five to seven names, depending on the row, copied as a single
    // text and never split; accented letters pass through byte for byte.
    reading.FamousPersons = row.FamousPersons;
    reading.BirthStone = row.BirthStone;
    // Qualities cycle Cardinal, Fixed, Mutable through the zodiac order, so a row's quality
    // matches its position modulo 3: Sagittarius at 8 gives 2, Mutable, and Capricorn at 9 gives
    // 0, Cardinal.
    reading.Quality = row.Quality;
    // One trip kind per line, two or three lines joined by "\r\n" with none after the last; for
    // Scorpio that is "Adventure Trips\r\nExotic Vacations\r\nEcological Tours", and the breaks
    // reach the Reading unchanged.
    reading.TravelKind = row.TravelKind;
    // Most profiles are one paragraph; Leo's holds "\r\n\r\n" between two paragraphs, and that
    // inner break is kept as it is, here and in the composed report.
    reading.TravelProfile = row.TravelProfile;
}

} // namespace zelvorin
